// What the system knows about a path, without opening its content. std::filesystem is not used for
// this: on Windows it knows nothing of links and junctions, and it rounds times to seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/path.h"

namespace zelvik::platform {

enum class FileKind {
  file,
  folder,
  /// A symbolic link or a junction. Only a listing reports it.
  link,
  /// A pipe, a socket or a device.
  special,
};

struct FileStatus {
  FileKind kind = FileKind::file;
  std::uint64_t size = 0;
  /// The last write, in milliseconds since 1970; 0 for an earlier one.
  std::uint64_t modified_ms = 0;
  /// Opening it runs it, whatever its extension is. Never so on Windows.
  bool runnable = false;
};

/// Follows links. Fails with the system's text, as AccessDenied when that is the reason.
FileStatus file_status(const fs::path& path);
std::optional<FileStatus> try_file_status(const fs::path& path);
/// False also when the system will not say.
bool is_file(const fs::path& path);
bool is_folder(const fs::path& path);

struct FolderEntry {
  fs::path name;
  FileStatus status;
};

/// Hands each entry to `visit`, in the system's order, for as long as it answers true. Entries that
/// cannot be read are left out; a folder that cannot be opened fails as file_status does.
void list_folder(const fs::path& folder, const std::function<bool(FolderEntry)>& visit);

/// The absolute path of something that exists, spelt as the system stores it, with every link resolved.
fs::path canonical_path(const fs::path& path);

/// Creates a folder in the temporary folder that only this user can enter.
/// Where users share that folder, fails when the name is taken by a link or by somebody else.
void create_private_folder(const fs::path& path);

}  // namespace zelvik::platform
