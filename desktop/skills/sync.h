// Mirroring the experts that the account server recommends.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// Adds, refreshes and removes the "sys-" folders until they match the server's list, and answers how
/// many listed experts are mirrored. The user's own skills are never touched.
std::size_t sync_experts(const AppState& state);

}  // namespace zelvik::skills
