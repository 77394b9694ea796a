// Pictures in memory: PNG in and out, and scaling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvik {

struct Image {
  std::size_t width = 0;
  std::size_t height = 0;
  /// 1 for grey, 2 for grey and alpha, 3 for RGB, 4 for RGBA.
  std::size_t channels = 4;
  /// 1 or 2; of two, the high byte comes first.
  std::size_t sample_size = 1;
  /// Row after row, without padding.
  std::vector<std::uint8_t> bytes;

  std::size_t row_size() const { return width * channels * sample_size; }
  bool has_alpha() const { return channels % 2 == 0; }

  bool operator==(const Image&) const = default;
};

enum class PngLayout {
  /// The file's own channels and depth. A palette becomes RGB, and a transparent colour an alpha channel.
  as_stored,
  rgba8,
};

/// Fails on any other format, on damage, and when the pixels would take more than 512 MiB.
Image decode_png(std::string_view png, PngLayout layout = PngLayout::as_stored);
std::string encode_png(const Image& image);

/// Resamples with a three-lobe Lanczos filter, and keeps the layout.
Image resized(const Image& image, std::size_t width, std::size_t height);
/// Resamples to cover a square, and cuts what overhangs equally from both ends. The overhang is never
/// computed, so a long thin picture costs no more than any other.
Image filling_square(const Image& image, std::size_t side);

}  // namespace zelvik
