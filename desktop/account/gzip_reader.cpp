/*
 * Inflates a gzip file through two fixed buffers: read() fills the output one, has_input() refills
 * the input one once zlib has used it up, and member_complete_ tells whether the data may end
 * here.
 */
#include "desktop/account/gzip_reader.h"

#include "base/error.h"

namespace zelvik::account {
namespace {

constexpr std::size_t input_size = 256 * 1024;
// Added to the window bits, 15 + 16 = 31, it makes zlib expect a gzip header and trailer.
constexpr int gzip_framing = 16;

}  // namespace

GzipReader::GzipReader(platform::File file, std::size_t piece_size)
    : file_{std::move(file)}, input_(input_size, '\0'), output_(piece_size, '\0') {
  if (inflateInit2(&stream_, MAX_WBITS + gzip_framing) != Z_OK) throw std::bad_alloc{};
}

GzipReader::~GzipReader() { inflateEnd(&stream_); }

bool GzipReader::has_input() {
  if (stream_.avail_in == 0) {
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(file_.read(input_));
  }
  return stream_.avail_in > 0;
}

std::string_view GzipReader::read() {
  stream_.next_out = reinterpret_cast<Bytef*>(output_.data());
  stream_.avail_out = static_cast<uInt>(output_.size());
  while (stream_.avail_out > 0) {
    if (!has_input()) {
      // An empty file fails here too, as the flag starts out false.
      if (!member_complete_) fail("unexpected end of file");
      break;
    }
    // Input after a finished member begins another; the reset keeps the unread input.
    if (member_complete_) inflateReset(&stream_);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) fail("{}", stream_.msg ? stream_.msg : zError(result));
    member_complete_ = result == Z_STREAM_END;
  }
  return {output_.data(), output_.size() - stream_.avail_out};
}

}  // namespace zelvik::account
