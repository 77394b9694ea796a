#include "desktop/skills/sync.h"

#include <algorithm>
#include <set>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/json_texts.h"
#include "base/log.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "desktop/account/account_api.h"
#include "desktop/skills/avatar.h"
#include "desktop/skills/description.h"
#include "desktop/skills/store.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::skills {
namespace {

constexpr char mirror_prefix[] = "sys-";

/// The agent lists every skill's description in every conversation, within a budget that grows with the
/// model's context (about 22,000 bytes for the largest, 11,000 for 128,000 tokens), shared out evenly:
/// many long descriptions shorten every other one, and more push skills out of the list. The library's
/// experts keep to about 4,000 bytes of it, whatever it lists, so that the user's own stay listed whole.
constexpr std::size_t max_recommended_experts = 10;
constexpr std::size_t max_recommended_description_chars = 120;

bool consists_of(std::string_view text, bool (*allowed)(char)) {
  return !text.empty() && std::ranges::all_of(text, allowed);
}

/// The id becomes part of a folder's name and of an address.
bool is_safe_id(std::string_view id) {
  return consists_of(id, [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

/// The same folder for the same id at every sync, and another one for another id.
std::string mirror_name(std::string_view id) {
  const std::string name = mirror_prefix + std::string{id};
  if (char_count(name) <= max_skill_name_chars) return name;
  return skill_name(name, "-" + to_hex(sha256(id)).substr(0, 12));
}

/// The user submitted this expert, and still has the original.
bool is_held_as_own(const AppState& state, const Json& listed, const std::string& me) {
  const std::string slug = text_of(listed, "slug");
  const bool plain =
      consists_of(slug, [](char c) { return (c >= 'a' && c <= 'z') || is_ascii_digit(c) || c == '-'; });
  if (me.empty() || text_of(listed, "from_user") != me || !plain) return false;
  const std::optional<PersonalSkill> original = read_skill_meta(skill_folder(state, slug));
  return original && !original->is_system();
}

std::string listed_description_of(const PersonalSkill& skill) {
  return listed_description(description_for(skill), max_recommended_description_chars);
}

/// The library's hashes are the same, and the folder is as this version writes it: a folder that an
/// earlier one wrote, with texts beyond today's limits, is written again.
bool is_up_to_date(const fs::path& folder, const PersonalSkill& stored, const Json& listed) {
  const auto texts = [](const PersonalSkill& skill) {
    return std::tie(skill.title, skill.name, skill.look, skill.summary, skill.triggers);
  };
  if (stored.skill_sha256 != text_of(listed, "skill_sha256") ||
      stored.avatar_sha256 != text_of(listed, "avatar_sha256") ||
      stored.meta_sha256 != text_of(listed, "meta_sha256") || texts(within_limits(stored)) != texts(stored))
    return false;
  std::optional<std::string> instructions;
  attempt([&] { instructions = read_skill_md(folder); });
  const std::optional<SkillMarkdown> written =
      instructions ? split_front_matter(*instructions) : std::nullopt;
  return written && written->front_matter ==
                        received_front_matter(to_utf8(folder.filename()), listed_description_of(stored));
}

/// False when the folder's picture is not the library's afterwards.
bool mirror_avatar(const fs::path& folder, const std::string& base64) {
  if (base64.empty()) return platform::remove_file(folder / avatar_file);
  const std::optional<std::string> picture = received_avatar(base64);
  return picture && attempt([&] { write_avatar(folder, *picture); });
}

PersonalSkill mirrored_record(const Json& listed, const Json& detail) {
  const Json& meta = detail.contains("meta") ? member(detail, "meta") : listed;
  PersonalSkill skill = within_limits(described_by(meta));
  skill.remote_id = text_of(listed, "id");
  skill.slug = mirror_name(skill.remote_id);
  skill.created = text_of(meta, "created");
  skill.from_user = text_of(meta, "from_user");
  skill.origin = origin_system;
  skill.skill_sha256 = text_of(listed, "skill_sha256");
  skill.avatar_sha256 = text_of(listed, "avatar_sha256");
  skill.meta_sha256 = text_of(listed, "meta_sha256");
  return skill;
}

/// The library's text below front matter of ours; its own front matter, if any, is dropped.
ReceivedInstructions received_instructions(const PersonalSkill& skill, std::string_view text) {
  const std::optional<SkillMarkdown> given = split_front_matter(text);
  return {.description = listed_description_of(skill), .body = std::string{given ? given->body : text}};
}

/// An expert that cannot be fetched stays as it is; its old hashes bring the next sync back to it.
void download(const AppState& state, const fs::path& folder, const Json& listed, bool is_new) {
  const std::string id = text_of(listed, "id");
  Json detail;
  try {
    detail = without_hidden_text_in(account::control_call(state, "/v1/experts/" + id));
  } catch (const Error& error) {
    log::warn("experts: fetch {} failed: {}", id, error.chain());
  }
  const std::string instructions = text_of(detail, "skill_md");
  if (trim(instructions).empty()) return;

  // A new folder is claimed, so that one of the user's that appeared meanwhile is never written over,
  // and it goes again when it cannot be made whole.
  if (is_new && !claim_new_folder(state, to_utf8(folder.filename()))) return;
  ScopeExit undo{[&] {
    if (is_new) attempt([&] { remove_skill_folder(folder); });
  }};
  PersonalSkill skill = mirrored_record(listed, detail);
  write_skill_md(folder, received_instructions(skill, instructions));
  if (!mirror_avatar(folder, text_of(detail, "avatar_b64"))) skill.avatar_sha256.clear();
  write_skill_meta(folder, skill);
  undo.dismiss();
}

void remove_unlisted(const AppState& state, const std::set<fs::path>& kept) {
  for (const fs::path& folder : skill_folders(state)) {
    if (!to_utf8(folder.filename()).starts_with(mirror_prefix) || kept.contains(folder)) continue;
    const std::optional<PersonalSkill> skill = read_skill_meta(folder);
    if (skill && skill->is_system()) attempt([&] { remove_skill_folder(folder); });
  }
}

}  // namespace

std::size_t sync_experts(const AppState& state) {
  const Json library = without_hidden_text_in(account::control_call(state, "/v1/experts"));
  attempt([&] { platform::create_folder(skills_dir(state.data_dir)); });
  std::set<fs::path> kept;
  for (const Json& listed : elements_at(library, "experts")) {
    if (kept.size() == max_recommended_experts) {
      log::warn("experts: the library lists more than {} experts; the rest are not installed",
                max_recommended_experts);
      break;
    }
    const std::string id = text_of(listed, "id");
    if (!is_safe_id(id) || is_held_as_own(state, listed, text_of(library, "me"))) continue;
    const std::string name = mirror_name(id);
    const fs::path folder = skill_folder(state, name);
    const std::optional<PersonalSkill> stored = read_skill_meta(folder);
    // Only a folder whose record says that the sync made it is the sync's to change.
    const bool is_new = !stored && !platform::try_file_status(folder);
    if ((stored && !stored->is_system()) || (!stored && !is_new) || is_agent_skill_name(state, name)) {
      log::warn("experts: {} skipped: its folder holds one of the user's own skills", id);
      continue;
    }
    kept.insert(folder);
    if (is_new || !is_up_to_date(folder, *stored, listed)) download(state, folder, listed, is_new);
  }
  remove_unlisted(state, kept);
  return kept.size();
}

}  // namespace zelvik::skills
