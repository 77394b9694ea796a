// File descriptors and errno, for the Linux implementations.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/error.h"
#include "base/path.h"

namespace zelvik::platform {

[[noreturn]] inline void fail_with_errno(int code = errno) {
  std::string text = fmt::format("{} (os error {})", std::generic_category().message(code), code);
  if (code == EACCES || code == EPERM) throw AccessDenied{std::move(text)};
  if (code == ENOSPC || code == EDQUOT) throw DiskFull{std::move(text)};
  throw Error{std::move(text)};
}

/// The path for a system call, which would silently stop at a zero byte in it.
inline const char* system_name(const fs::path& path) {
  if (path.native().find('\0') != std::string::npos) fail_with_errno(EINVAL);
  return path.c_str();
}

/// Makes a system call again for as long as a signal interrupts it, and fails when it answers -1.
auto checked(auto&& call) {
  for (;;) {
    const auto result = call();
    if (result != -1) return result;
    if (errno != EINTR) fail_with_errno();
  }
}

inline void write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    bytes.remove_prefix(checked([&] { return ::write(descriptor, bytes.data(), bytes.size()); }));
  }
}

class Descriptor {
 public:
  explicit Descriptor(int value = -1) : value_{value} {}
  Descriptor(Descriptor&& other) noexcept : value_{other.release()} {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Descriptor() {
    if (value_ != -1) ::close(value_);
  }

  int get() const { return value_; }
  int release() { return std::exchange(value_, -1); }

 private:
  int value_;
};

}  // namespace zelvik::platform
