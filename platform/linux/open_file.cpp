#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/linux/descriptor.h"

namespace zelvik::platform {
namespace {

int open_flags(File::Mode mode) {
  switch (mode) {
    case File::Mode::read: break;
    case File::Mode::write: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::create_new: return O_WRONLY | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

struct stat status_of(int descriptor) {
  struct stat status {};
  checked([&] { return ::fstat(descriptor, &status); });
  return status;
}

}  // namespace

File::File(const fs::path& path, Mode mode, Access access) {
  const int flags = open_flags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // Never wait on a pipe.
  Descriptor file{
      checked([&] { return ::open(system_name(path), flags, access == Access::owner_only ? 0600 : 0666); })};
  const mode_t kind = status_of(file.get()).st_mode;
  if (!S_ISREG(kind)) fail_with_errno(S_ISDIR(kind) ? EISDIR : EINVAL);
  handle_ = file.release();
}

File::~File() {
  if (handle_ != closed) ::close(handle_);
}

std::size_t File::read(std::span<char> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const auto count =
        checked([&] { return ::read(handle_, buffer.data() + filled, buffer.size() - filled); });
    if (count == 0) break;
    filled += count;
  }
  return filled;
}

void File::write(std::string_view bytes) { write_all(handle_, bytes); }

void File::seek(std::uint64_t offset) {
  checked([&] { return ::lseek(handle_, static_cast<off_t>(offset), SEEK_SET); });
}

std::uint64_t File::size() const { return status_of(handle_).st_size; }

void File::flush() {
  checked([&] { return ::fsync(handle_); });
}

bool names_full_disk(std::string_view message) {
  return message.find(fmt::format("(os error {})", ENOSPC)) != message.npos ||
         message.find(fmt::format("(os error {})", EDQUOT)) != message.npos;
}

void replace_file(const fs::path& from, const fs::path& to) {
  checked([&] { return ::rename(from.c_str(), to.c_str()); });
}

// The owner goes first, as a change of owner may clear the set-id bits of the mode.
void replace_content(const fs::path& replacement, const fs::path& target) {
  struct stat kept {};
  checked([&] { return ::stat(system_name(target), &kept); });
  checked([&] { return ::chown(system_name(replacement), kept.st_uid, kept.st_gid); });
  checked([&] { return ::chmod(system_name(replacement), kept.st_mode & 07777); });
  replace_file(replacement, target);
}

}  // namespace zelvik::platform
