// Decodes a gzip file piece by piece, in constant memory.
#pragma once

#include <zlib.h>

#include <string>

#include "platform/open_file.h"

namespace zelvik::account {

class GzipReader {
 public:
  GzipReader(platform::File file, std::size_t piece_size);
  GzipReader(const GzipReader&) = delete;
  ~GzipReader();

  /// The next piece, valid until the next call; empty at the end. Fails on damaged or missing data.
  std::string_view read();

 private:
  bool has_input();

  platform::File file_;
  std::string input_;
  std::string output_;
  z_stream stream_{};
  /// A file may hold several members one after another, and may end only between two.
  bool member_complete_ = false;
};

}  // namespace zelvik::account
