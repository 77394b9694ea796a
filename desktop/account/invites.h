// Invite codes: checking one before signing in, the user's own, and binding an inviter later.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::account {

bool invite_check(const AppState& state, const std::string& code);
Json invite_info(const AppState& state);
/// Never asks twice: when the answer is lost, the invite data tells whether it worked.
Json invite_bind(const AppState& state, std::string_view code, const std::optional<std::string>& source);

}  // namespace zelvik::account
