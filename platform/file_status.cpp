/*
 * Answers questions about a path without throwing for a failed lookup: the error becomes an empty
 * status, which both predicates read as false.
 */
#include "platform/file_status.h"

#include "base/error.h"

namespace zelvik::platform {

std::optional<FileStatus> try_file_status(const fs::path& path) {
  std::optional<FileStatus> status;
  attempt([&] { status = file_status(path); });
  return status;
}

bool is_file(const fs::path& path) {
  // Links are followed, so a link to a file counts as one.
  const auto status = try_file_status(path);
  return status && status->kind == FileKind::file;
}

bool is_folder(const fs::path& path) {
  const auto status = try_file_status(path);
  return status && status->kind == FileKind::folder;
}

}  // namespace zelvik::platform
