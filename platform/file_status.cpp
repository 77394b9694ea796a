#include "platform/file_status.h"

#include "base/error.h"

namespace zelvik::platform {

std::optional<FileStatus> try_file_status(const fs::path& path) {
  std::optional<FileStatus> status;
  attempt([&] { status = file_status(path); });
  return status;
}

}  // namespace zelvik::platform
