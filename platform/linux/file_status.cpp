#include "platform/file_status.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "base/text.h"
#include "platform/linux/descriptor.h"

namespace zelvik::platform {
namespace {

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::file;
  if (S_ISDIR(mode)) return FileKind::folder;
  return S_ISLNK(mode) ? FileKind::link : FileKind::special;
}

std::uint64_t unix_millis(const timespec& time) {
  return time.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

FileStatus describe(const struct stat& status, const fs::path& path) {
  const bool executable = (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  const bool launcher = equals_ignoring_ascii_case(path.extension().native(), ".desktop");
  return {.kind = kind_of(status.st_mode),
          .size = static_cast<std::uint64_t>(status.st_size),
          .modified_ms = unix_millis(status.st_mtim),
          .runnable = S_ISREG(status.st_mode) && (executable || launcher)};
}

}  // namespace

FileStatus file_status(const fs::path& path) {
  struct stat status {};
  checked([&] { return ::stat(system_name(path), &status); });
  return describe(status, path);
}

void list_folder(const fs::path& folder, const std::function<bool(FolderEntry)>& visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{::opendir(system_name(folder)), ::closedir};
  if (!listing) fail_with_errno();
  while (const dirent* entry = ::readdir(listing.get())) {
    const fs::path name = entry->d_name;
    struct stat status {};
    if (name == "." || name == "..") continue;
    if (::fstatat(::dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == -1) continue;
    if (!visit({name, describe(status, name)})) return;
  }
}

fs::path canonical_path(const fs::path& path) {
  const std::unique_ptr<char, void (*)(void*)> resolved{::realpath(system_name(path), nullptr), ::free};
  if (!resolved) fail_with_errno();
  return resolved.get();
}

void create_private_folder(const fs::path& path) {
  if (::mkdir(system_name(path), S_IRWXU) == -1 && errno != EEXIST) fail_with_errno();
  const Descriptor folder{
      checked([&] { return ::open(path.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); })};
  struct stat status {};
  checked([&] { return ::fstat(folder.get(), &status); });
  if (status.st_uid != ::geteuid()) fail_with_errno(EACCES);
  checked([&] { return ::fchmod(folder.get(), S_IRWXU); });
}

}  // namespace zelvik::platform
