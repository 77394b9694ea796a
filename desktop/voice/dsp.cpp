#include "desktop/voice/dsp.h"

#include <algorithm>
#include <cstring>
#include <numbers>
#include <numeric>

namespace zelvik::voice {
namespace {

constexpr double cutoff_hz = 7600;

template <class Sample>
float to_float(Sample sample) {
  if constexpr (std::is_floating_point_v<Sample>) {
    return static_cast<float>(sample);
  } else {
    constexpr float half_range = 1u << (sizeof(Sample) * 8 - 1);
    constexpr float middle = std::is_signed_v<Sample> ? 0 : half_range;
    return (static_cast<float>(sample) - middle) / half_range;
  }
}

template <class Sample>
void decode_as(std::string_view bytes, Samples& samples) {
  samples.clear();
  for (Sample sample; bytes.size() >= sizeof sample; bytes.remove_prefix(sizeof sample)) {
    std::memcpy(&sample, bytes.data(), sizeof sample);
    samples.push_back(to_float(sample));
  }
}

}  // namespace

// A sinc under a Hamming window, scaled to leave a constant signal as it is.
LowPass::LowPass(double rate) {
  using std::numbers::pi;
  const double cutoff = cutoff_hz / rate;
  std::array<double, tap_count> taps;
  for (int i = 0; i < tap_count; ++i) {
    const int offset = i - tap_count / 2;
    const double sinc = offset == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * offset) / (pi * offset);
    taps[i] = sinc * (0.54 - 0.46 * std::cos(2 * pi * i / (tap_count - 1)));
  }
  const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
  std::ranges::transform(taps, taps_.begin(), [&](double tap) { return static_cast<float>(tap / sum); });
}

float LowPass::next(float sample) {
  history_[oldest_] = sample;
  oldest_ = (oldest_ + 1) % tap_count;
  float sum = 0;
  for (int i = 0; i < tap_count; ++i) sum += taps_[i] * history_[(oldest_ + i) % tap_count];
  return sum;
}

CaptureDsp::CaptureDsp(platform::AudioFormat format)
    : channels_{format.channels},
      decode_{decoder_for(format.samples)},
      ratio_{static_cast<double>(format.rate) / sample_rate} {
  if (format.channels == 0) fail("channel count must be at least 1");
  if (format.rate == 0) fail("sample rate must be at least 1 Hz");
  if (format.rate > sample_rate) low_pass_.emplace(format.rate);
}

CaptureDsp::Decoder CaptureDsp::decoder_for(platform::SampleFormat format) {
  switch (format) {
    using enum platform::SampleFormat;
    case i8: return decode_as<std::int8_t>;
    case i16: return decode_as<std::int16_t>;
    case i32: return decode_as<std::int32_t>;
    case u8: return decode_as<std::uint8_t>;
    case u16: return decode_as<std::uint16_t>;
    case f32: return decode_as<float>;
    case f64: return decode_as<double>;
    case other: break;
  }
  fail("Device audio format could not be mapped to a supported format");
}

SampleSpan CaptureDsp::process(std::string_view packet) {
  decode_(packet, decoded_);
  mix_and_filter();
  resample();
  return resampled_;
}

void CaptureDsp::mix_and_filter() {
  for (SampleSpan rest = decoded_; rest.size() >= channels_; rest = rest.subspan(channels_)) {
    const SampleSpan frame = rest.first(channels_);
    const float mono = std::accumulate(frame.begin(), frame.end(), 0.0f) / static_cast<float>(channels_);
    filtered_.push_back(low_pass_ ? low_pass_->next(mono) : mono);
  }
}

void CaptureDsp::resample() {
  resampled_.clear();
  for (; position_ + 1 < static_cast<double>(filtered_.size()); position_ += ratio_) {
    const auto before = static_cast<std::size_t>(position_);
    const auto fraction = static_cast<float>(position_ - static_cast<double>(before));
    resampled_.push_back((1 - fraction) * filtered_[before] + fraction * filtered_[before + 1]);
  }
  const std::ptrdiff_t used = std::min(static_cast<std::ptrdiff_t>(position_), std::ssize(filtered_));
  filtered_.erase(filtered_.begin(), filtered_.begin() + used);
  position_ -= static_cast<double>(used);
}

float meter_level(float rms) {
  constexpr float quietest_rms = 0.00001f, lowest_db = -50, highest_db = -10;
  const float db = 20 * std::log10(std::max(quietest_rms, rms));
  return std::clamp((db - lowest_db) / (highest_db - lowest_db), 0.0f, 1.0f);
}

}  // namespace zelvik::voice
