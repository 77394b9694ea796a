// Tells speech from the noise of the room by its energy, and collects the sound into segments.
#pragma once

#include <optional>

#include "desktop/voice/samples.h"

namespace zelvik::voice {

class SpeechDetector {
 public:
  void feed(SampleSpan samples);

  /// The segment, once its speech has paused or gone on for too long. The next one starts empty.
  std::optional<Samples> take_finished_segment();
  /// The segment so far, when it has grown enough since the last preview. Valid until it changes.
  std::optional<SampleSpan> take_preview();
  /// What is left when the dictation ends, if it may hold a word: here a faint one counts too.
  std::optional<Samples> take_last_segment();

  /// In samples, since the last speech of the whole dictation.
  std::size_t silence_since_speech() const { return silence_since_speech_; }

 private:
  void analyse(float frame_rms);
  bool in_speech() const { return speech_samples_ > 0; }
  bool has_faint_sound() const;
  Samples take_segment();

  Samples segment_;
  /// The frame being filled.
  Samples frame_;
  std::size_t speech_samples_ = 0;
  std::size_t since_preview_ = 0;
  std::size_t silence_since_speech_ = 0;
  float noise_floor_ = 0.003f;
};

}  // namespace zelvik::voice
