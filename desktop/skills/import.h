// Taking over a skill that another user shared. Nothing in it is trusted to name a path.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// Leaves a whole new skill, or nothing.
PersonalSkill import_skill(const AppState& state, std::string_view code);

}  // namespace zelvik::skills
