/*
 * Turns the PNG text that a page sends into an ICO file on disk. decode_png_text gives the raw
 * PNG, and encode_icon scales it to each size, encodes each result as PNG again and puts a
 * directory in front. write_pin_icon stores the outcome under the session's id, so a later picture
 * for the same session takes the place of the earlier one.
 */
#include "desktop/shell/pin_icon.h"

#include <array>

#include "base/encoding.h"
#include "base/error.h"
#include "base/image.h"
#include "base/text.h"
#include "platform/files.h"

namespace zelvik::shell {
namespace {

constexpr std::size_t max_png_size = 8 * 1024 * 1024;
constexpr std::array<std::size_t, 7> icon_sizes{16, 24, 32, 48, 64, 128, 256};
constexpr std::size_t header_size = 6;
constexpr std::size_t entry_size = 16;

// Lowest byte first; bits that do not fit in the length are dropped. 118 in four bytes gives 76 00
// 00 00 in hex.
std::string little_endian(std::size_t value, std::size_t length) {
  std::string bytes;
  for (; bytes.size() < length; value >>= 8) bytes += static_cast<char>(value);
  return bytes;
}

std::string icon_header() {
  const std::string reserved = little_endian(0, 2);
  const std::string type_icon = little_endian(1, 2);
  return reserved + type_icon + little_endian(icon_sizes.size(), 2);
}

std::string directory_entry(std::size_t size, std::size_t length, std::size_t offset) {
  const std::string side = little_endian(size, 1);  // 256 is written as 0.
  const std::string no_palette = little_endian(0, 2);
  const std::string planes = little_endian(1, 2);
  const std::string bits_per_pixel = little_endian(32, 2);
  return side + side + no_palette + planes + bits_per_pixel + little_endian(length, 4) +
         little_endian(offset, 4);
}

}  // namespace

std::string decode_png_text(std::string_view text) {
  // Base64 has no comma, so bare text passes whole, while "data:image/png;base64,AAAA" becomes
  // "AAAA".
  if (const std::size_t comma = text.find(','); comma != text.npos) text.remove_prefix(comma + 1);
  std::string png = with_context("图标数据不对", [&] { return base64_decode(trim(text)); });
  // The limit applies to the decoded bytes, and exactly 8 MiB still passes.
  if (png.size() > max_png_size) fail("图标太大了");
  return png;
}

std::string encode_icon(std::string_view png) {
  const Image picture = with_context("图标不是 PNG", [&] { return decode_png(png, PngLayout::rgba8); });
  std::string directory = icon_header();
  std::string images;
  for (const std::size_t size : icon_sizes) {
    const std::string image =
        with_context("编码图标失败", [&] { return encode_png(resized(picture, size, size)); });
    // The offset counts from the start of the file and must be taken before this image is
    // appended. The first is 6 + 7 * 16 = 118, and each later one grows by the images before it.
    directory +=
        directory_entry(size, image.size(), header_size + icon_sizes.size() * entry_size + images.size());
    images += image;
  }
  return directory + images;
}

fs::path write_pin_icon(const fs::path& data_dir, std::string_view id, std::string_view png) {
  const fs::path file = data_dir / "pins" / fmt::format("{}.ico", id);
  platform::create_folder(file.parent_path());
  platform::write_file(file, encode_icon(png));
  return file;
}

}  // namespace zelvik::shell
