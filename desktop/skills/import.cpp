#include "desktop/skills/import.h"

#include "base/text.h"
#include "desktop/skills/avatar.h"
#include "desktop/skills/description.h"
#include "desktop/skills/sharing.h"
#include "desktop/skills/store.h"

namespace zelvik::skills {
namespace {

/// An import never passes for a recommended expert or for the user's own.
std::string imported_name(const PersonalSkill& skill) {
  const std::string name = folder_name_for(skill);
  const bool usable = !name.empty() && !name.starts_with("sys-") && !name.starts_with("personal-");
  return usable ? name : "imported-" + folder_time();
}

}  // namespace

SharedSkill read_shared_skill(const Json& shared) {
  std::string instructions = text_of(shared, "skill_md");
  if (!trim_start(instructions).starts_with("---")) fail("分享的内容不完整，导入不了");

  PersonalSkill skill = within_limits(described_by(member(shared, "meta")));
  skill.origin = origin_imported;
  skill.from_user = text_of(shared, "from_user");
  std::string folder = imported_name(skill);
  return {.folder = std::move(folder),
          .skill = std::move(skill),
          .instructions = std::move(instructions),
          .avatar = received_avatar(text_of(shared, "avatar_b64"))};
}

PersonalSkill import_skill(const AppState& state, std::string_view code) {
  SharedSkill shared = read_shared_skill(parse_share_code(state, code));
  shared.skill.created = record_time();
  return create_skill(state, shared.folder, std::move(shared.skill), shared.instructions, shared.avatar);
}

}  // namespace zelvik::skills
