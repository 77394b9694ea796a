// Mirroring the experts that the account server recommends.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// Adds, refreshes and removes the "sys-" folders until they match the first experts of the server's
/// list, and answers how many are mirrored. The user's own skills are never touched, and never pushed
/// out of the agent's list by the library's.
std::size_t sync_experts(const AppState& state);

}  // namespace zelvik::skills
