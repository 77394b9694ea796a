// The two requests that author a skill: a streamed text and a picture. Neither goes through a proxy.
#pragma once

#include <functional>

#include "base/clock.h"
#include "desktop/assistant/model_endpoint.h"

namespace zelvik::skills {

struct StreamLimits {
  /// For the response head, and for each further piece.
  Duration first_wait;
  Duration whole_answer;
};

struct TextRequest {
  std::string_view prompt;
  /// A blank one stands for the configured model.
  std::string_view model;
  std::string_view effort;
  StreamLimits limits;
  /// Told how many characters the model has written, at most twice a second.
  std::function<void(std::uint64_t chars)> on_progress;
};

std::string stream_model_text(const AssistantConfig& config, const TextRequest& request);

/// The picture's bytes, as the service drew them.
std::string generate_image(const assistant::ModelEndpoint& endpoint, std::string_view prompt);

/// In minutes from two whole minutes on, and in seconds otherwise.
std::string duration_text(Duration duration);

}  // namespace zelvik::skills
