#include "desktop/voice/detector.h"

#include <algorithm>
#include <utility>

namespace zelvik::voice {
namespace {

constexpr std::size_t frame_size = samples_in(30ms);

constexpr std::size_t cutting_pause = samples_in(700ms);
constexpr std::size_t longest_segment = samples_in(25s);
constexpr std::size_t shortest_last_segment = samples_in(200ms);

constexpr std::size_t speech_before_preview = samples_in(500ms);
constexpr std::size_t preview_interval = samples_in(600ms);

/// Sound without speech is cut back from the one length to the other.
constexpr std::size_t longest_lead_in = samples_in(20s);
constexpr std::size_t kept_lead_in = samples_in(15s);

constexpr float highest_noise_floor = 0.05f;

constexpr float speech_threshold(float noise_floor) { return std::max(3 * noise_floor, 0.006f); }
constexpr float faint_threshold(float noise_floor) { return std::max(2 * noise_floor, 0.004f); }

/// It falls fast and rises slowly, so that soft speech does not come to count as noise.
float adapted(float noise_floor, float frame_rms) {
  if (noise_floor > frame_rms) return 0.7f * noise_floor + 0.3f * frame_rms;
  return std::min(highest_noise_floor, 0.98f * noise_floor + 0.02f * frame_rms);
}

}  // namespace

void SpeechDetector::feed(SampleSpan samples) {
  segment_.insert(segment_.end(), samples.begin(), samples.end());
  since_preview_ += samples.size();
  for (const float sample : samples) {
    frame_.push_back(sample);
    if (frame_.size() < frame_size) continue;
    analyse(rms(frame_));
    frame_.clear();
  }
  if (!in_speech() && segment_.size() > longest_lead_in) {
    segment_.erase(segment_.begin(), segment_.end() - kept_lead_in);
  }
}

void SpeechDetector::analyse(float frame_rms) {
  if (frame_rms > speech_threshold(noise_floor_)) {
    speech_samples_ += frame_size;
    silence_since_speech_ = 0;
  } else {
    silence_since_speech_ += frame_size;
    noise_floor_ = adapted(noise_floor_, frame_rms);
  }
}

std::optional<Samples> SpeechDetector::take_finished_segment() {
  const bool due = silence_since_speech_ >= cutting_pause || segment_.size() >= longest_segment;
  if (!in_speech() || !due) return std::nullopt;
  return take_segment();
}

std::optional<SampleSpan> SpeechDetector::take_preview() {
  if (speech_samples_ < speech_before_preview || since_preview_ < preview_interval) return std::nullopt;
  since_preview_ = 0;
  return segment_;
}

std::optional<Samples> SpeechDetector::take_last_segment() {
  if (segment_.size() < shortest_last_segment || !(in_speech() || has_faint_sound())) return std::nullopt;
  return take_segment();
}

bool SpeechDetector::has_faint_sound() const {
  for (SampleSpan rest = segment_; !rest.empty();) {
    const SampleSpan chunk = rest.first(std::min(frame_size, rest.size()));
    if (rms(chunk) > faint_threshold(noise_floor_)) return true;
    rest = rest.subspan(chunk.size());
  }
  return false;
}

Samples SpeechDetector::take_segment() {
  speech_samples_ = since_preview_ = 0;
  return std::exchange(segment_, {});
}

}  // namespace zelvik::voice
