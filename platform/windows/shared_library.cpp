#include "platform/shared_library.h"

#include "platform/windows/win32.h"

#include "base/scope_exit.h"

namespace zelvik::platform {
namespace {

[[noreturn]] void fail_in(std::string_view call) {
  fail("{} failed{}", call, ::GetLastError() == 0 ? ", but system did not report the error" : "");
}

}  // namespace

SharedLibrary::SharedLibrary(const fs::path& path) {
  // Or Windows answers a damaged file with a dialog, and waits for somebody to close it.
  DWORD mode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &mode);
  const ScopeExit restore{[&] { ::SetThreadErrorMode(mode, nullptr); }};

  handle_ = ::LoadLibraryExW(system_name(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!handle_) fail_in("LoadLibraryExW");
}

SharedLibrary::~SharedLibrary() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::address_of(const char* name) const {
  const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(handle_), name);
  if (!address) fail_in("GetProcAddress");
  return reinterpret_cast<void*>(address);
}

}  // namespace zelvik::platform
