// What every Windows implementation needs: UTF-16 text, error texts, and owners for what Windows hands out.
#pragma once

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/owned.h"
#include "base/path.h"

namespace zelvik::platform {

/// Both put U+FFFD for what is not a character.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

/// The system's own words for an error code, followed by the code.
std::string error_text(DWORD code);
[[noreturn]] void fail_with_last_error(DWORD code = ::GetLastError());

/// The path for a system call, which would silently stop at a zero in it.
const wchar_t* system_name(const fs::path& path);

/// Passes on the result of a call that answers false, zero or null when it has set the last error.
template <class Result>
Result checked(Result result) {
  if (!result) fail_with_last_error();
  return result;
}

using Handle = Owned<HANDLE, ::CloseHandle>;

/// Owns a new kernel handle. Fails for null and for INVALID_HANDLE_VALUE, since calls differ in which
/// of them they answer.
inline Handle checked_handle(HANDLE handle) {
  return Handle{checked(handle == INVALID_HANDLE_VALUE ? nullptr : handle)};
}

/// Lets a call fill an owner through an out parameter: `::OpenProcessToken(process, rights, Out{token})`.
template <class Owner>
class Out {
 public:
  explicit Out(Owner& owner) : owner_{owner} {}
  Out(const Out&) = delete;
  ~Out() { owner_.reset(pointer_); }

  operator typename Owner::pointer *() { return &pointer_; }
  /// For the COM calls that take an interface id beside it.
  void** untyped() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Owner& owner_;
  typename Owner::pointer pointer_ = nullptr;
};

/// As much of `wanted` as one ReadFile or WriteFile can take.
inline DWORD transfer_size(std::size_t wanted) {
  return static_cast<DWORD>(std::min<std::size_t>(wanted, MAXLONG));
}
void write_all(HANDLE handle, std::string_view bytes);

/// The longest path or environment value, with its terminator.
inline constexpr DWORD max_text_length = 32'768;

/// System32, for starting the system's tools by their full path.
fs::path system_folder();

}  // namespace zelvik::platform
