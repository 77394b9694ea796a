// Getting one file onto the disk, checked. It reaches its name only after its hash and size were right.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "base/path.h"

namespace zelvik::account {

/// A file as a signed manifest promises it.
struct ExpectedFile {
  fs::path path;
  /// Hexadecimal, in either case.
  std::string sha256;
  /// 0 when unknown.
  std::uint64_t size = 0;
};

/// Told how many bytes of the file are there.
using ByteProgress = std::function<void(std::uint64_t)>;

/// Whether the file is there already, by its length and its hash.
bool is_in_place(const ExpectedFile& file);

/// Where an unfinished download waits. The name holds the start of the hash, so that it is only ever
/// resumed towards the content it was begun for.
fs::path engine_partial_path(const ExpectedFile& file);

/// Resumes what an earlier attempt left. Content that fails a check is deleted; after any other
/// failure the partial file stays.
void download_component_file(const std::string& url, const ExpectedFile& file,
                             const std::optional<std::string>& proxy, const ByteProgress& progress,
                             std::stop_token stop);

/// Unpacks through a staging file, and deletes the archive when all went well.
void unpack_gzip(const fs::path& archive, const ExpectedFile& file, const ByteProgress& progress);

}  // namespace zelvik::account
