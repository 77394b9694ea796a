// Whole files: reading, and writing so that nobody ever finds half of one.
#pragma once

#include <optional>
#include <string>

#include "platform/open_file.h"

namespace zelvik::platform {

std::string read_file(const fs::path& path);
/// Nothing when the file is missing or cannot be read.
std::optional<std::string> try_read_file(const fs::path& path);

void write_file(const fs::path& path, std::string_view bytes, Access access = Access::inherited);

/// Replaces a file through a flushed temporary file beside it (its extension replaced by "tmp").
/// Fails with "write <temporary>" or "rename to <path>". Writers of one file must take turns.
void write_atomic(const fs::path& path, std::string_view bytes, Access access = Access::inherited);
/// A name beside `path` that no other writer picks, for a file that will be renamed over it: its
/// extension replaced by a random one and "tmp".
fs::path unique_temporary_beside(const fs::path& path);

/// Copies the content piece by piece, over any file at `to`, and returns when it is on the disk.
void copy_file(const fs::path& from, const fs::path& to);

/// Creates a folder and its missing parents.
void create_folder(const fs::path& path);
/// False also when the system will not say.
bool path_exists(const fs::path& path);
/// Deletes a file, and says whether it is gone; one that never existed is.
bool remove_file(const fs::path& path);

/// Whether another program's message gives the system's reason for a disk without room, by its
/// number as programs print it: "(os error 28)", say.
bool names_full_disk(std::string_view message);

}  // namespace zelvik::platform
