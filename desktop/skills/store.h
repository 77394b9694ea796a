// The skill folders in the agent's home. Nothing is kept in memory: users edit these files by hand.
#pragma once

#include <variant>

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

inline constexpr char instructions_file[] = "SKILL.md";
inline constexpr char record_file[] = "zelvik.json";
inline constexpr char avatar_file[] = "avatar.png";

fs::path skills_dir(const fs::path& data_dir);
/// Whether the text names one folder directly inside the skills folder.
bool is_valid_slug(std::string_view slug);
/// Fails unless the slug is valid. The folder need not exist.
fs::path skill_folder(const AppState& state, std::string_view slug);
/// The names in the skills folder; none when it cannot be listed.
std::vector<fs::path> skill_folders(const AppState& state);

/// The record as stored. Nothing unless the folder also holds instructions.
std::optional<PersonalSkill> read_skill_meta(const fs::path& folder);
/// The record, with what the folder itself says about slug, path and avatar.
std::optional<PersonalSkill> load_skill(const fs::path& folder);
/// The same for a skill that must be there.
PersonalSkill require_skill(const fs::path& folder);
std::string read_skill_md(const fs::path& folder);

/// The instructions with `name` in their front matter, which is added when they have none.
std::string set_skill_md_name(std::string_view instructions, std::string_view name);

/// Instructions as the agent reads them. Its front matter opens on the very first line, a line that is
/// "---" once the blanks around it are removed, and closes at the next such line, wherever it stands.
struct SkillMarkdown {
  /// The lines between the two markers.
  std::string_view front_matter;
  /// Everything after the closing line.
  std::string_view body;
};
/// Nothing when the text opens no front matter or never closes it.
std::optional<SkillMarkdown> split_front_matter(std::string_view text);

/// A skill that someone else wrote: the front matter is ours, made from what the user was shown, and
/// only the body is theirs.
struct ReceivedInstructions {
  std::string description;
  std::string body;
};
/// The agent lists no more of a description.
inline constexpr std::size_t max_description_chars = 1024;
/// A description as the agent lists it in every conversation, and as a dialog shows it: one line,
/// single-spaced, of the characters that YAML takes, cut to the limit.
std::string listed_description(std::string_view text, std::size_t limit = max_description_chars);
/// The front matter that we write for such a skill, without its markers.
std::string received_front_matter(std::string_view name, std::string_view description);
/// The whole of such a skill's instructions.
std::string received_skill_md(std::string_view name, const ReceivedInstructions& instructions);

// Each file is replaced in one step, so a failed write leaves the old one.

/// The agent knows the skill by its folder's name.
void write_skill_md(const fs::path& folder, std::string_view instructions);
void write_skill_md(const fs::path& folder, const ReceivedInstructions& instructions);
void write_avatar(const fs::path& folder, std::string_view png);
void write_skill_meta(const fs::path& folder, const PersonalSkill& skill);
/// Writes the record and answers the skill as it now loads.
PersonalSkill save_skill(const fs::path& folder, const PersonalSkill& skill);

/// The agent passes over a skill whose name, its folder's, is longer.
inline constexpr std::size_t max_skill_name_chars = 64;

/// `base`, cut so that `suffix` still fits within the agent's limit, then `suffix`.
std::string skill_name(std::string_view base, std::string_view suffix = "");

/// The names of the skills that the agent brings itself. A skill of ours under one of them would stand
/// beside the agent's in every conversation, and could pass for it.
bool is_agent_skill_name(const AppState& state, std::string_view name);

/// Our own text, or a body under front matter of ours.
using Instructions = std::variant<std::string, ReceivedInstructions>;

/// Makes a skill in a folder of its own, named `base`, or "<base>-2" and so on while that is taken or
/// is the name of one of the agent's own skills; each cut to the agent's limit.
/// A failure leaves nothing behind; an avatar that cannot be written is merely missing.
PersonalSkill create_skill(const AppState& state, const std::string& base, PersonalSkill skill,
                           const Instructions& instructions, const std::optional<std::string>& avatar = {});

/// The name that `create_skill` would give a skill made from `base` now.
std::string free_skill_name(const AppState& state, std::string_view base);

/// Makes a new folder of that name, and nothing when one is there already, of whatever kind.
std::optional<fs::path> claim_new_folder(const AppState& state, std::string_view name);

/// A link goes without what it leads to.
void remove_skill_folder(const fs::path& folder);

}  // namespace zelvik::skills
