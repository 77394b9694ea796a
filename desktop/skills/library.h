// The plain commands on the skill library.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// Newest first. Folders that hold no skill are left out.
std::vector<PersonalSkill> list_skills(const AppState& state);
std::string read_instructions(const AppState& state, std::string_view slug);
/// Changes the expert's name; the folder keeps its own.
PersonalSkill rename_skill(const AppState& state, std::string_view slug, std::string_view name);
void delete_skill(const AppState& state, std::string_view slug);

}  // namespace zelvik::skills
