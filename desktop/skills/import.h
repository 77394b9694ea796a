// Taking over a skill that another user shared. Nothing in it is trusted to name a path.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/skills/store.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// What another user shared, made fit to become a skill of this user's.
struct SharedSkill {
  /// The folder to make, before a "-2" for one that is taken. The agent lists the skill by this name.
  std::string folder;
  /// Its `slug` is only the one wished for, and it has no `created` until it is imported.
  PersonalSkill skill;
  /// Of the sharer's text only the body is kept; the front matter is made from `skill`.
  ReceivedInstructions instructions;
  /// The picture, normalised; nothing when it is no PNG that can be decoded.
  std::optional<std::string> avatar;
  /// What was too long to keep whole, in words for the user.
  std::vector<std::string> cuts;
};

/// Reads the account server's answer to a share code, as another user filled it in.
SharedSkill read_shared_skill(const Json& shared);

/// The server's answer to a share code, with what an import would make of it in place of what the
/// sharer sent: the record's texts as they would be stored, as `folder` and `description` the name and
/// the description that the agent would list in every conversation, as `method` the body that would be
/// written, which is all that the dialog shows of the instructions, as `cuts` what was too long to keep
/// whole, and as `shown` a digest of all of it.
Json preview_shared_skill(const AppState& state, std::string_view code);

/// Leaves a whole new skill, or nothing. With the digest of a preview, it refuses a skill that the sharer
/// has changed since, so that what is stored is what the user saw.
PersonalSkill import_skill(const AppState& state, std::string_view code,
                           const std::optional<std::string>& shown = {});

}  // namespace zelvik::skills
