#include "desktop/voice/dictation.h"

namespace zelvik::voice {
namespace {

constexpr std::size_t closing_pause = samples_in(3s);
constexpr std::size_t longest_silence = samples_in(30s);

}  // namespace

std::optional<VoiceEndReason> Dictation::hear(SampleSpan samples) {
  detector_.feed(samples);
  if (const auto segment = detector_.take_finished_segment()) {
    transcript_.commit(recognize_(*segment));
    on_text_(transcript_.text());
  } else if (const auto so_far = detector_.take_preview()) {
    preview(*so_far);
  }

  const std::size_t silence = detector_.silence_since_speech();
  if (!transcript_.empty() && silence >= closing_pause) return VoiceEndReason::done;
  if (silence >= longest_silence) return VoiceEndReason::idle;
  return std::nullopt;
}

void Dictation::preview(SampleSpan segment) {
  const std::string piece = recognize_(segment);
  if (stop_.stop_requested()) return;
  transcript_.guess(piece);
  on_text_(transcript_.text());
}

std::string Dictation::finish(SampleSpan samples) {
  detector_.feed(samples);
  if (const auto segment = detector_.take_last_segment()) transcript_.commit(recognize_(*segment));
  on_text_(transcript_.text());
  return transcript_.text();
}

}  // namespace zelvik::voice
