// Reading a chunk of a file for a phone. Any path is read: the front end decides which a phone may name.
#pragma once

#include "base/record.h"

namespace zelvik::remote {

struct FileChunk {
  std::string name;
  std::uint64_t size = 0;
  /// Unix milliseconds.
  std::uint64_t modified = 0;
  std::uint64_t offset = 0;
  /// In base64.
  std::string data;

  static constexpr auto record() {
    return Record{"FileChunk",
                  field("name", &FileChunk::name),
                  field("size", &FileChunk::size),
                  field("modified", &FileChunk::modified),
                  field("offset", &FileChunk::offset),
                  field("data", &FileChunk::data)};
  }
};

/// What a path written in a link may mean, the most literal first: it may be percent-encoded, and
/// may end in a line reference such as "#L12" or ":12:5".
std::vector<std::string> candidate_paths(const std::string& path);

FileChunk read_remote_file(const std::string& path, std::uint64_t offset, std::uint64_t length);

}  // namespace zelvik::remote
