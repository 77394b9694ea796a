// Taking over a skill that another user shared. Nothing in it is trusted to name a path.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// What another user shared, made fit to become a skill of this user's.
struct SharedSkill {
  /// The folder to make, before a "-2" for one that is taken.
  std::string folder;
  /// Its `slug` is only the one wished for, and it has no `created` until it is imported.
  PersonalSkill skill;
  std::string instructions;
  /// The picture, normalised; nothing when it is no PNG that can be decoded.
  std::optional<std::string> avatar;
};

/// Reads the account server's answer to a share code, as another user filled it in.
SharedSkill read_shared_skill(const Json& shared);

/// Leaves a whole new skill, or nothing.
PersonalSkill import_skill(const AppState& state, std::string_view code);

}  // namespace zelvik::skills
