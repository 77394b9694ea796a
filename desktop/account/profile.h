// The profile document: what makes one usable, its summary, and the model service that it may offer.
#pragma once

#include "desktop/state/app_state.h"
#include "webshell/event_sink.h"

namespace zelvik::account {

/// In seconds. No profile can ask to be fetched more often.
inline constexpr std::uint64_t shortest_update_interval = 300;

/// Fails unless the proxy engine can build a configuration from the document.
void validate_profile(const Json& document);
ProfileMeta parse_profile(const Json& document, const Account& account, std::uint64_t unix_now);

std::optional<std::string> blocked_reason(const Json& document);
/// What the user is told about such a reason.
std::string blocked_reason_text(std::string_view reason);

enum class Takeover { unless_declined, forced };

/// Makes the profile's model service the assistant's, and answers false when it offers none. A
/// failure to store it is only logged, unless the takeover is forced.
bool apply_assistant_endpoint(AppState& state, webshell::EventSink& events, const CachedProfile& profile,
                              Takeover takeover);

}  // namespace zelvik::account
