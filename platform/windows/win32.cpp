/*
 * Converts text between UTF-8 and UTF-16, turns Windows error codes into exceptions, and wraps a
 * few system calls. Failures go through fail_with_last_error, which picks the exception's type by
 * the code and takes its words from error_text.
 */
#include "platform/windows/win32.h"

#include "base/text.h"

namespace zelvik::platform {

std::wstring widen(std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  // No character needs more UTF-16 units than UTF-8 bytes, so one call is enough: "张三 😀" has 11
  // bytes and shrinks to 5 units.
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size));
  return wide;
}

std::string narrow(std::wstring_view text) {
  const auto convert = [&](char* bytes, int size) {
    return ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes, size, nullptr,
                                 nullptr);
  };
  // Here the text can grow, up to three bytes for one unit, so the first call only measures.
  std::string bytes(convert(nullptr, 0), '\0');
  convert(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

std::string error_text(DWORD code) {
  wchar_t words[512];
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        code, 0, words, std::size(words), nullptr);
  const std::string text = length > 0 ? narrow({words, length}) : "Unknown error";
  // A failed HRESULT has its top bit set, so 0x80004002 is shown in hex and a plain code such as 2
  // in decimal.
  const bool is_hresult = FAILED(static_cast<HRESULT>(code));
  return is_hresult ? fmt::format("{} (0x{:08X})", trim(text), code)
                    : fmt::format("{} (os error {})", trim(text), code);
}

void fail_with_last_error(DWORD code) {
  if (code == ERROR_ACCESS_DENIED) throw AccessDenied{error_text(code)};
  if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) throw DiskFull{error_text(code)};
  throw Error{error_text(code)};
}

const wchar_t* system_name(const fs::path& path) {
  if (path.native().find(L'\0') != std::wstring::npos) fail_with_last_error(ERROR_INVALID_NAME);
  return path.c_str();
}

void write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    // One call may write only part of the bytes; `count` says where the next goes on.
    checked(::WriteFile(handle, bytes.data(), transfer_size(bytes.size()), &count, nullptr));
    bytes.remove_prefix(count);
  }
}

fs::path system_folder() {
  wchar_t folder[MAX_PATH];
  return std::wstring{folder, checked(::GetSystemDirectoryW(folder, MAX_PATH))};
}

}  // namespace zelvik::platform
