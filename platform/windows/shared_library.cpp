#include "platform/shared_library.h"

#include "platform/windows/win32.h"

#include "base/scope_exit.h"

namespace zelvik::platform {
namespace {

[[noreturn]] void fail_in(std::string_view call) {
  fail("{} failed{}", call, ::GetLastError() == 0 ? ", but system did not report the error" : "");
}

HMODULE load(const wchar_t* name, DWORD flags) {
  // Or Windows answers a damaged file with a dialog, and waits for somebody to close it.
  DWORD mode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &mode);
  const ScopeExit restore{[&] { ::SetThreadErrorMode(mode, nullptr); }};
  HMODULE handle = ::LoadLibraryExW(name, nullptr, flags);
  if (!handle) fail_in("LoadLibraryExW");
  return handle;
}

}  // namespace

SharedLibrary::SharedLibrary(const fs::path& path)
    : handle_{load(system_name(path), LOAD_WITH_ALTERED_SEARCH_PATH)} {}

// Only System32: a DLL of that name that somebody put beside the program or in the current folder is
// not the one loaded.
SharedLibrary::SharedLibrary(System, const std::string& name) : handle_{nullptr} {
  if (name.find_first_of("/\\:") != std::string::npos) fail("not a library's name: {}", name);
  handle_ = load(system_name(fs::path{widen(name)}), LOAD_LIBRARY_SEARCH_SYSTEM32);
}

SharedLibrary SharedLibrary::of_system(const std::string& name) { return SharedLibrary{System{}, name}; }

SharedLibrary::~SharedLibrary() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::address_of(const char* name) const {
  const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(handle_), name);
  if (!address) fail_in("GetProcAddress");
  return reinterpret_cast<void*>(address);
}

}  // namespace zelvik::platform
