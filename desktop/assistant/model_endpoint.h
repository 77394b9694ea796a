// The address and key of the model service, as every request to it and the agent itself use them.
#pragma once

#include "base/text.h"
#include "desktop/state/settings.h"

namespace zelvik::assistant {

struct ModelEndpoint {
  /// Without a trailing "/".
  std::string root;
  std::string api_key;

  std::pair<std::string, std::string> bearer_auth() const { return {"Authorization", "Bearer " + api_key}; }
};

inline bool has_key(const AssistantConfig& config) { return !trim(config.api_key).empty(); }

inline ModelEndpoint model_endpoint(const AssistantConfig& config) {
  if (!has_key(config)) fail("还没有填写 API Key");
  return {std::string{trim_end(config.base_url, "/")}, std::string{trim(config.api_key)}};
}

}  // namespace zelvik::assistant
