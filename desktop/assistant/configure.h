// The commands that change the assistant's stored settings.
#pragma once

#include "desktop/assistant/assistant_status.h"

namespace zelvik::assistant {

/// A blank key keeps the stored one. Answers whether the running agent must restart for its new folder.
bool assistant_set_config(AppState& state, const AssistantState& agent, const AssistantConfig& entered);

/// Goes back to the model service that the account provides.
void assistant_use_managed(AppState& state, webshell::EventSink& events);

AssistantStatus assistant_set_computer(AppState& state, const Places& places, const AssistantState& agent,
                                       const ComputerConfig& computer);

/// Windows offers no list of applications to choose from.
inline std::vector<AppRef> assistant_list_apps() { return {}; }

}  // namespace zelvik::assistant
