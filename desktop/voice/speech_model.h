// The SenseVoice model, run by the sherpa-onnx library of the voice component.
#pragma once

#include <memory>

#include "desktop/voice/samples.h"
#include "desktop/voice/voice_files.h"

namespace zelvik::voice {

/// The layout of the library's configuration changes from version to version, so no other will do.
inline constexpr std::string_view library_version = "2.0.1";

struct SpeechOptions {
  std::int32_t threads = 2;
  std::string language = "auto";
};

class SpeechModel {
 public:
  /// Loads the library and the model. Any failure means that the component is unusable.
  SpeechModel(const ComponentFiles& files, const SpeechOptions& options);
  ~SpeechModel();

  std::string recognize(SampleSpan samples) const;

 private:
  struct Api;

  std::unique_ptr<const Api> api_;
  void* recognizer_;
};

}  // namespace zelvik::voice
