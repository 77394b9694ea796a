// From a microphone's own format to the samples that dictation works on.
#pragma once

#include <array>
#include <optional>

#include "desktop/voice/samples.h"
#include "platform/microphone.h"

namespace zelvik::voice {

/// Takes out what lies above 7600 Hz, which would otherwise fold back into the speech band.
class LowPass {
 public:
  explicit LowPass(double rate);
  float next(float sample);

 private:
  static constexpr int tap_count = 33;

  std::array<float, tap_count> taps_;
  std::array<float, tap_count> history_{};
  int oldest_ = 0;
};

/// Carries its state from packet to packet, so the result does not depend on where packets end.
class CaptureDsp {
 public:
  /// Fails for a format that it cannot convert.
  explicit CaptureDsp(platform::AudioFormat format);

  /// Takes interleaved frames. The result is valid until the next call.
  SampleSpan process(std::string_view packet);

 private:
  using Decoder = void (*)(std::string_view bytes, Samples& samples);
  static Decoder decoder_for(platform::SampleFormat format);

  void mix_and_filter();
  void resample();

  std::size_t channels_;
  Decoder decode_;
  double ratio_;
  std::optional<LowPass> low_pass_;
  Samples decoded_;
  /// What the resampler has not used up, and its place in that.
  Samples filtered_;
  double position_ = 0;
  Samples resampled_;
};

/// What the meter shows for a root mean square: 0 at -50 dB, 1 at -10 dB.
float meter_level(float rms);

}  // namespace zelvik::voice
