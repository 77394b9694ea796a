// The agent's config.toml: the model provider and the tool servers. It never holds the API key.
#pragma once

#include <string>

#include "desktop/assistant/places.h"

namespace zelvik::assistant {

/// A TOML basic string, in its quotes.
std::string toml_string(std::string_view text);

/// Replaces the file. A tool server that is not installed is left out; without Node.js, all are.
void write_codex_config(const Places& places, const AssistantConfig& assistant,
                        const ComputerConfig& computer, const std::optional<fs::path>& node);

}  // namespace zelvik::assistant
