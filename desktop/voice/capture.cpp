#include "desktop/voice/capture.h"

#include "desktop/voice/dsp.h"

namespace zelvik::voice {
namespace {

/// How long closing takes when the microphone delivers nothing.
constexpr Duration read_limit = 50ms;

std::string mic_error_text(const std::exception& error) {
  using enum platform::MicrophoneFault;
  const auto* known = dynamic_cast<const platform::MicrophoneError*>(&error);
  switch (known ? known->fault : other) {
    case absent: return "没找到麦克风";
    case busy: return "麦克风正被别的程序占着，等会儿再试";
    case unavailable: return "没找到麦克风（拔掉了？）";
    case denied: return "麦克风权限关着：设置 → 隐私和安全性 → 麦克风，打开「允许桌面应用访问麦克风」";
    case other: break;
  }
  return "麦克风打不开：" + chain_of(error);
}

}  // namespace

Capture::Capture(OpenMicrophone open, OnError on_error) {
  std::future<void> opening = opened_.get_future();
  try {
    thread_.set(std::jthread{[this, open = std::move(open), on_error = std::move(on_error)](
                                 std::stop_token stop) { record(open, on_error, stop); }});
  } catch (const std::system_error& error) {
    fail("开不了录音线程：{}", error.what());
  }
  opening.get();
}

// Joined under the lock, so that a second caller also waits.
void Capture::close() { *thread_.lock() = std::jthread{}; }

void Capture::record(const OpenMicrophone& open, const OnError& on_error, std::stop_token stop) {
  bool recording = false;
  try {
    const std::unique_ptr<platform::Microphone> microphone = open();
    CaptureDsp dsp{microphone->format()};
    recording = true;
    opened_.set_value();
    while (!stop.stop_requested()) append(dsp.process(microphone->read(read_limit)));
  } catch (const std::exception& error) {
    if (recording) return on_error(mic_error_text(error));
    opened_.set_exception(std::make_exception_ptr(Error{mic_error_text(error)}));
  }
}

void Capture::append(SampleSpan samples) {
  if (samples.empty()) return;
  samples_.with([&](Samples& all) { all.insert(all.end(), samples.begin(), samples.end()); });
  level_ = rms(samples);
}

}  // namespace zelvik::voice
