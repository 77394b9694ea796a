/*
 * Carries out the list, read, rename and delete commands directly on the skill folders, keeping no
 * list of its own between calls. Rename and delete look at the record first and refuse a
 * recommended expert before they change anything.
 */
#include "desktop/skills/library.h"

#include <algorithm>

#include "base/text.h"
#include "desktop/skills/store.h"

namespace zelvik::skills {

std::vector<PersonalSkill> list_skills(const AppState& state) {
  std::vector<PersonalSkill> skills;
  for (const fs::path& folder : skill_folders(state)) {
    if (auto skill = load_skill(folder)) skills.push_back(std::move(*skill));
  }
  // Times from record_time sort correctly as text: they share one layout in UTC, and "+" comes
  // before ".", so a whole second precedes its own fractions.
  std::ranges::stable_sort(skills, std::greater{}, &PersonalSkill::created);
  return skills;
}

std::string read_instructions(const AppState& state, std::string_view slug) {
  return read_skill_md(skill_folder(state, slug));
}

PersonalSkill rename_skill(const AppState& state, std::string_view slug, std::string_view name) {
  const fs::path folder = skill_folder(state, slug);
  name = trim(name);
  if (name.empty() || char_count(name) > max_name_chars) fail("名字要 1～12 个字");
  PersonalSkill skill = require_skill(folder);
  if (skill.is_system()) fail("推荐专家的名字由后台管理");
  skill.name = name;
  return save_skill(folder, skill);
}

void delete_skill(const AppState& state, std::string_view slug) {
  const fs::path folder = skill_folder(state, slug);
  const std::optional<PersonalSkill> skill = read_skill_meta(folder);
  if (!skill) fail("只能删除自己提炼的技能");
  if (skill->is_system()) fail("推荐专家由后台管理，这里删不掉");
  with_context("删除", [&] { remove_skill_folder(folder); });
}

}  // namespace zelvik::skills
