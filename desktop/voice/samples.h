// Sound as dictation works on it: mono floats from -1 to 1, 16000 to the second.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "base/clock.h"

namespace zelvik::voice {

using Samples = std::vector<float>;
using SampleSpan = std::span<const float>;

inline constexpr int sample_rate = 16'000;

constexpr std::size_t samples_in(Duration length) { return length * sample_rate / 1s; }

/// The root of the mean square of at least one sample.
inline float rms(SampleSpan samples) {
  float sum = 0;
  for (const float sample : samples) sum += sample * sample;
  return std::sqrt(sum / static_cast<float>(samples.size()));
}

}  // namespace zelvik::voice
