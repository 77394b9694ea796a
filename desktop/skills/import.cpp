/*
 * Turns a share code into a skill in two separate passes, a preview for the user to read and an
 * import that stores it. Each pass asks for the answer again and runs it through
 * read_shared_skill, so both clean and cut the texts in the same way. The digest links them: the
 * preview hands it out, and the import compares it with what it has just read. Storing is the last
 * step of import_skill.
 */
#include "desktop/skills/import.h"

#include "base/crypto.h"
#include "base/encoding.h"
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
  // The test is made on the slugified name, so a wished-for "Sys Writer" is caught as "sys-writer"
  // and gets an "imported-" name instead.
  const bool usable = !name.empty() && !name.starts_with("sys-") && !name.starts_with("personal-");
  return usable ? name : "imported-" + folder_time();
}

/// Covers everything that the dialog shows and the import stores.
std::string digest_of(const SharedSkill& shared) {
  const PersonalSkill& skill = shared.skill;
  // An array keeps the borders between the texts, so moving a word from the title to the name
  // changes the digest. The folder is left out because it may hold the current time, which would
  // differ between preview and import.
  const Json shown = {skill.slug,
                      skill.title,
                      skill.name,
                      skill.look,
                      skill.summary,
                      skill.triggers,
                      skill.from_user,
                      shared.instructions.description,
                      shared.instructions.body,
                      shared.avatar.value_or("")};
  return to_hex(sha256(compact(shown)));
}

}  // namespace

SharedSkill read_shared_skill(const Json& shared) {
  // Blank lines before the front matter are forgiven; the agent would not have read it.
  const std::string text = text_of(shared, "skill_md");
  const std::optional<SkillMarkdown> received = split_front_matter(trim_start(text));
  if (!received) fail("分享的内容不完整，导入不了");

  const PersonalSkill given = described_by(member(shared, "meta"));
  // The uncut texts stay in `given`, as cut_by_limits needs them at the end.
  PersonalSkill skill = within_limits(given);
  skill.origin = origin_imported;
  skill.from_user = text_of(shared, "from_user");
  // Folder and description are worked out from the cut record before the return statement moves it
  // away.
  std::string folder = imported_name(skill);
  ReceivedInstructions instructions{.description = listed_description(description_for(skill)),
                                    .body = std::string{received->body}};
  return {.folder = std::move(folder),
          .skill = std::move(skill),
          .instructions = std::move(instructions),
          .avatar = received_avatar(text_of(shared, "avatar_b64")),
          .cuts = cut_by_limits(given)};
}

Json preview_shared_skill(const AppState& state, std::string_view code) {
  Json answer = parse_share_code(state, code);
  const SharedSkill shared = read_shared_skill(answer);
  const PersonalSkill& skill = shared.skill;
  // The answer itself is reused as the reply, so the sharer's raw markdown has to be taken out;
  // the body that would be stored goes in as "method" below.
  answer.erase("skill_md");
  answer["meta"] = {{"slug", skill.slug}, {"title", skill.title},     {"name", skill.name},
                    {"look", skill.look}, {"summary", skill.summary}, {"triggers", skill.triggers}};
  answer["from_user"] = skill.from_user;
  // This name is not covered by the digest, so a folder that gets taken after the preview does not
  // make the import refuse.
  answer["folder"] = free_skill_name(state, shared.folder);
  answer["description"] = shared.instructions.description;
  answer["cuts"] = shared.cuts;
  answer["method"] = shared.instructions.body;
  answer["shown"] = digest_of(shared);
  return answer;
}

PersonalSkill import_skill(const AppState& state, std::string_view code,
                           const std::optional<std::string>& shown) {
  SharedSkill shared = read_shared_skill(parse_share_code(state, code));
  // Compares the very object that is stored below, with no second request in between. Without a
  // digest the comparison is skipped.
  if (shown && *shown != digest_of(shared))
    fail("朋友刚刚改过这位专家，请重新输入分享码，看过新的内容再导入");
  shared.skill.created = record_time();
  return create_skill(state, shared.folder, std::move(shared.skill), shared.instructions, shared.avatar);
}

}  // namespace zelvik::skills
