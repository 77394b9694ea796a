// Giving a skill another person: a new name, look and avatar for the same method.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// Nothing is written before the picture has come.
PersonalSkill recast_skill(const AppState& state, std::string_view slug, std::string_view prompt,
                           std::string_view model);

}  // namespace zelvik::skills
