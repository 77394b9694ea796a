// An open microphone, on a thread of its own so that nothing else can make it lose sound.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "base/guarded.h"
#include "desktop/voice/samples.h"
#include "platform/microphone.h"

namespace zelvik::voice {

using OpenMicrophone = std::function<std::unique_ptr<platform::Microphone>()>;

/// Any thread may call.
class Capture {
 public:
  /// Told, on the capture thread, why recording broke off. The microphone is closed by then.
  using OnError = std::function<void(const std::string& text)>;

  /// Waits until the microphone is open, or fails with a text for the user.
  Capture(OpenMicrophone open, OnError on_error);

  /// Returns when the microphone is closed. What was recorded can still be taken.
  void close();

  /// Everything recorded since the last call.
  Samples take_captured_samples() { return samples_.exchange({}); }
  /// The root mean square of the latest packet.
  float level() const { return level_; }

 private:
  void record(const OpenMicrophone& open, const OnError& on_error, std::stop_token stop);
  void append(SampleSpan samples);

  Guarded<Samples> samples_;
  std::atomic<float> level_ = 0;
  std::promise<void> opened_;
  Guarded<std::jthread> thread_;
};

}  // namespace zelvik::voice
