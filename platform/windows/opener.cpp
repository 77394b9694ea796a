#include "platform/opener.h"

#include "platform/windows/com.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>

namespace zelvik::platform {
namespace {

using ShellItemId = ComMemory<ITEMIDLIST*>;

/// Not fs::absolute, which takes the path of a share for one on the current drive.
std::wstring full_path(const fs::path& path) {
  std::wstring full(max_text_length, L'\0');
  full.resize(checked(::GetFullPathNameW(system_name(path), max_text_length, full.data(), nullptr)));
  return full;
}

/// Names exactly this file. Given a path as text, the shell may add an extension and run what it finds.
ShellItemId shell_item_id(const fs::path& path) {
  ShellItemId id;
  check_result(::SHParseDisplayName(full_path(path).c_str(), nullptr, Out{id}, 0, nullptr));
  return id;
}

void execute(SHELLEXECUTEINFOW request) {
  request.cbSize = sizeof request;
  request.fMask |= SEE_MASK_NOASYNC;  // The calling thread may have no message loop.
  request.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExW(&request)) return;
  const DWORD error = ::GetLastError();
  if (error == ERROR_CANCELLED) return;  // The user closed the shell's own question.
  // Some shells give their reason only in place of the instance handle, as a number up to 32.
  const auto reason = reinterpret_cast<std::uintptr_t>(request.hInstApp);
  if (error == ERROR_NO_ASSOCIATION || reason == SE_ERR_NOASSOC || reason == SE_ERR_ASSOCINCOMPLETE)
    throw NoOpener{error_text(ERROR_NO_ASSOCIATION)};
  fail_with_last_error(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
}

}  // namespace

void open_url(const std::string& url) {
  const ComApartment apartment;
  const std::wstring address = widen(url);
  execute({.fMask = SEE_MASK_FLAG_NO_UI, .lpFile = address.c_str()});
}

// The shell may show its own dialogs here, so that it can ask what to open an unknown kind of file with.
void open_path(const fs::path& path) {
  const ComApartment apartment;
  const ShellItemId id = shell_item_id(path);
  execute({.fMask = SEE_MASK_INVOKEIDLIST, .lpIDList = id.get()});
}

void reveal_path(const fs::path& path) {
  const ComApartment apartment;
  check_result(::SHOpenFolderAndSelectItems(shell_item_id(path).get(), 0, nullptr, 0));
}

}  // namespace zelvik::platform
