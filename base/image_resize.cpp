/*
 * Resamples an image with a Lanczos kernel, one axis at a time. taps_for works out which source
 * pixels make a target pixel and what each weighs; axis_taps gathers these for one axis and crops
 * by leaving out the outer ones. resampled scales the needed source rows in width, then blends the
 * results in height. Between read_row and append_row the samples are floats weighted by alpha, so
 * a change to one of the two needs its inverse in the other.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <span>

#include "base/image.h"

namespace zelvik {
namespace {

constexpr double lobes = 3;

/// Samples from 0 to 1. Colours are weighted by their alpha, or the invisible colour of transparent
/// pixels would bleed into the edges beside them.
using Samples = std::vector<float>;

/// The run of source pixels that make one target pixel, on one axis.
struct Taps {
  std::size_t first = 0;
  std::vector<float> weights;
};

double lanczos(double x) {
  const auto sinc = [](double t) {
    // At 0 the division would give NaN; the limit there is 1.
    return t == 0 ? 1 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
  };
  return std::abs(x) < lobes ? sinc(x) * sinc(x / lobes) : 0;
}

Taps taps_for(std::size_t target, std::size_t source_length, std::size_t target_length) {
  const double ratio = static_cast<double>(source_length) / static_cast<double>(target_length);
  // Shrinking widens the kernel so that no source pixel is skipped: from 400 to 100 it reaches 12
  // pixels to either side. Enlarging leaves it at 3.
  const double stretch = std::max(ratio, 1.0);
  // Pixels are measured at their middle. From 2 to 1 the centre is 0.5 * 2 = 1, the border between
  // both source pixels, which then weigh the same.
  const double centre = (static_cast<double>(target) + 0.5) * ratio;
  const auto end = std::min(static_cast<std::size_t>(std::ceil(centre + lobes * stretch)), source_length);

  Taps taps{.first = static_cast<std::size_t>(std::max(centre - lobes * stretch, 0.0)), .weights = {}};
  for (std::size_t source = taps.first; source < end; ++source) {
    taps.weights.push_back(
        static_cast<float>(lanczos((static_cast<double>(source) + 0.5 - centre) / stretch)));
  }
  // The kernel is cut off at the image's edges and sampled at few points, so without this division
  // flat areas would change their brightness.
  const float sum = std::reduce(taps.weights.begin(), taps.weights.end());
  for (float& weight : taps.weights) weight /= sum;
  return taps;
}

float full_scale(const Image& image) { return image.sample_size == 1 ? 0xFF : 0xFFFF; }

Samples read_row(const Image& image, std::size_t y) {
  const std::size_t channels = image.channels;
  Samples row(image.width * channels);
  const std::uint8_t* byte = &image.bytes[y * image.row_size()];
  for (float& sample : row) {
    sample =
        static_cast<float>(image.sample_size == 1 ? byte[0] : byte[0] << 8 | byte[1]) / full_scale(image);
    byte += image.sample_size;
  }
  for (std::size_t pixel = 0; image.has_alpha() && pixel < row.size(); pixel += channels) {
    for (std::size_t colour = 0; colour + 1 < channels; ++colour)
      row[pixel + colour] *= row[pixel + channels - 1];
  }
  return row;
}

Samples scaled_row(const Samples& row, std::size_t channels, const std::vector<Taps>& columns) {
  Samples scaled(columns.size() * channels);
  float* target = scaled.data();
  for (const Taps& taps : columns) {
    const float* source = &row[taps.first * channels];
    for (const float weight : taps.weights) {
      for (std::size_t channel = 0; channel < channels; ++channel) target[channel] += weight * *source++;
    }
    target += channels;
  }
  return scaled;
}

Samples blended_row(std::span<const Samples> rows, const std::vector<float>& weights) {
  Samples blended(rows.front().size());
  for (std::size_t tap = 0; tap < weights.size(); ++tap) {
    const Samples& row = rows[tap];
    for (std::size_t i = 0; i < row.size(); ++i) blended[i] += weights[tap] * row[i];
  }
  return blended;
}

void append_row(Image& image, const Samples& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The index of the pixel's last channel: for i = 5 and 4 channels, 5 - 1 + 3 = 7.
    const std::size_t alpha = i - i % image.channels + image.channels - 1;
    // Undoes the weighting of read_row. The kernel's negative parts can bring alpha to zero or
    // below, which must not divide, and push samples outside 0 to 1, hence the clamp.
    const bool weighted = image.has_alpha() && i != alpha && row[alpha] > 0;
    const float sample = std::clamp(weighted ? row[i] / row[alpha] : row[i], 0.0f, 1.0f);
    const long value = std::lround(sample * full_scale(image));
    if (image.sample_size == 2) image.bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    image.bytes.push_back(static_cast<std::uint8_t>(value));
  }
}

/// The taps of the middle `kept` pixels of an axis that is scaled to `target_length`.
std::vector<Taps> axis_taps(std::size_t source_length, std::size_t target_length, std::size_t kept) {
  // `kept` must not exceed `target_length`, as the subtraction is unsigned.
  const std::size_t first = (target_length - kept) / 2;
  std::vector<Taps> axis;
  for (std::size_t i = 0; i < kept; ++i) axis.push_back(taps_for(first + i, source_length, target_length));
  return axis;
}

Image resampled(const Image& image, const std::vector<Taps>& columns, const std::vector<Taps>& rows) {
  // Neither end of the taps moves back from one target row to the next, so the first and last taps
  // bound the source rows needed. `rows` must not be empty.
  const std::size_t top = rows.front().first;
  const std::size_t bottom = rows.back().first + rows.back().weights.size();
  std::vector<Samples> scaled;
  for (std::size_t y = top; y < bottom; ++y)
    scaled.push_back(scaled_row(read_row(image, y), image.channels, columns));

  Image result{columns.size(), rows.size(), image.channels, image.sample_size, {}};
  for (const Taps& taps : rows)
    append_row(result, blended_row(std::span{scaled}.subspan(taps.first - top), taps.weights));
  return result;
}

}  // namespace

Image resized(const Image& image, std::size_t width, std::size_t height) {
  // Resampling would lose the colour of fully transparent pixels, which read_row multiplies by
  // zero.
  if (width == image.width && height == image.height) return image;
  return resampled(image, axis_taps(image.width, width, width), axis_taps(image.height, height, height));
}

Image filling_square(const Image& image, std::size_t side) {
  // The shorter side becomes `side`, the longer is cropped evenly. For 400 by 200 and a side of
  // 100 the ratio is 0.5: the width scales to 200, of which pixels 50 to 149 are kept.
  const double ratio = static_cast<double>(side) / static_cast<double>(std::min(image.width, image.height));
  const auto axis = [&](std::size_t length) {
    return axis_taps(length, static_cast<std::size_t>(std::llround(static_cast<double>(length) * ratio)),
                     side);
  };
  return resampled(image, axis(image.width), axis(image.height));
}

}  // namespace zelvik
