// How a skill leaves this computer: to the expert library, or to a friend by a share code.
// Each command answers the account server's reply.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// Only the user's own work may go to the library in their name.
Json submit_skill(const AppState& state, std::string_view slug);
/// Brings the server's copies up to date.
Json refresh_shared(const AppState& state, std::string_view slug);

Json issue_share_code(const AppState& state, std::string_view slug);
/// With a slug, that skill forgets its code too.
Json revoke_share_code(const AppState& state, std::string_view code, const std::optional<std::string>& slug);
/// Looks up the skill behind a code as it was typed or pasted. No text of the answer keeps a character
/// that would hide text.
Json parse_share_code(const AppState& state, std::string_view text);

/// The six characters, without separators, lower case or the link around them.
std::optional<std::string> normalize_share_code(std::string_view text);

}  // namespace zelvik::skills
