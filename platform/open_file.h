// An open regular file. A failure's text is the system's reason; the caller adds which file and why.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "base/path.h"

namespace zelvik::platform {

enum class Access {
  /// Whatever the folder gives.
  inherited,
  /// For a file that holds a secret in the clear.
  owner_only,
};

class File {
 public:
  enum class Mode {
    read,
    /// Creates the file, or empties it.
    write,
    /// Creates the file when it is missing; every write goes to the end.
    append,
    /// Fails when the name is taken.
    create_new,
  };

  /// Refuses a folder, a pipe or a device, without ever waiting on it. Other programs may read,
  /// write, rename and delete the file while it is open. `access` applies when the file is created.
  File(const fs::path& path, Mode mode, Access access = Access::inherited);
  File(File&& other) noexcept : handle_{std::exchange(other.handle_, closed)} {}
  File& operator=(File other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~File();

  /// Answers how many bytes it read: fewer than asked for only at the end of the file.
  std::size_t read(std::span<char> buffer);
  void write(std::string_view bytes);
  void seek(std::uint64_t offset);
  std::uint64_t size() const;
  /// Returns when what was written is on the disk.
  void flush();

 private:
  static constexpr std::intptr_t closed = -1;
  std::intptr_t handle_ = closed;
};

/// Renames a file, replacing what is at `to` in one step.
void replace_file(const fs::path& from, const fs::path& to);
/// Gives the existing file `target` the content of `replacement`, a file beside it, in one step, and
/// removes `replacement`. What belongs to the file rather than to its content stays: on Windows its
/// rights, alternate streams, creation time and attributes; elsewhere its mode and owner. When that
/// cannot be kept, `target` is left as it was.
void replace_content(const fs::path& replacement, const fs::path& target);

}  // namespace zelvik::platform
