// What the front end asks of the model service itself, past the agent. No request goes through a proxy.
#pragma once

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::assistant {

/// A short title for a conversation that begins with `text`. Only the account's own service gives one.
std::string assistant_title(const AppState& state, std::string_view text);

/// As the service gives it.
Json assistant_pricing(const AppState& state);

/// The ids of the chat models, sorted. A failure that may pass is tried again, twice.
std::vector<std::string> assistant_list_models(const AppState& state, Clock& clock);

}  // namespace zelvik::assistant
