// What a dictation does with its sound, free of threads and clocks: all its time is counted in samples.
#pragma once

#include <array>
#include <functional>
#include <stop_token>

#include "desktop/voice/detector.h"
#include "desktop/voice/transcript.h"

namespace zelvik::voice {

enum class VoiceEndReason {
  stopped,
  /// A pause after some text.
  done,
  /// A long silence without any.
  idle,
  error,
};
constexpr auto enum_names(VoiceEndReason) { return std::array{"stopped", "done", "idle", "error"}; }

class Dictation {
 public:
  using Recognize = std::function<std::string(SampleSpan)>;
  /// Given the whole text so far.
  using OnText = std::function<void(const std::string&)>;

  /// A failure of `recognize` is passed on. A preview that arrives after `stop` is dropped.
  Dictation(Recognize recognize, OnText on_text, std::stop_token stop)
      : recognize_{std::move(recognize)}, on_text_{std::move(on_text)}, stop_{std::move(stop)} {}

  /// Takes the next sound, and says when the dictation should end by itself.
  std::optional<VoiceEndReason> hear(SampleSpan samples);
  /// Takes the last sound, and answers the final text.
  std::string finish(SampleSpan samples);

 private:
  void preview(SampleSpan segment);

  Recognize recognize_;
  OnText on_text_;
  std::stop_token stop_;
  SpeechDetector detector_;
  Transcript transcript_;
};

}  // namespace zelvik::voice
