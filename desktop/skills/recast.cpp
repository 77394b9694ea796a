/*
 * Gives an existing skill a new name, look and picture from the models and leaves the rest of its
 * record alone. Both model answers are in hand before the picture and the record are written, so a
 * failed request leaves the old person in place.
 */
#include "desktop/skills/recast.h"

#include "base/log.h"
#include "desktop/skills/avatar.h"
#include "desktop/skills/description.h"
#include "desktop/skills/model_client.h"
#include "desktop/skills/store.h"

namespace zelvik::skills {
namespace {

constexpr StreamLimits recast_limits{.first_wait = 60s, .whole_answer = 120s};

// Called twice: first to refuse before any model is asked, and again before writing, in case the
// skill has gone meanwhile.
PersonalSkill recastable(const fs::path& folder) {
  PersonalSkill skill = require_skill(folder);
  if (skill.is_system()) fail("推荐专家的形象由后台管理");
  return skill;
}

/// Models like to say a few words around what they were asked for.
Json object_in(std::string_view answer) {
  const std::size_t start = answer.find('{');
  const std::size_t end = answer.rfind('}');
  // Without a "}" the end is npos. Without a "{" the start is npos, which is greater than any end,
  // so the second test covers it.
  if (end == answer.npos || start > end) return {};
  return try_parse_json(answer.substr(start, end - start + 1)).value_or(Json{});
}

PersonalSkill read_person(std::string_view answer) {
  const PersonalSkill person = described_by(object_in(answer));
  // Measured before within_limits, so a name that is too long is refused and not quietly cut.
  const std::size_t name_length = char_count(trim(person.name));
  if (name_length == 0 || name_length > max_name_chars || trim(person.look).empty())
    fail("模型没有按格式交回新形象，再试一次");
  return within_limits(person);
}

PersonalSkill played_by(PersonalSkill skill, const PersonalSkill& person) {
  skill.name = person.name;
  skill.look = person.look;
  return skill;
}

}  // namespace

PersonalSkill recast_skill(const AppState& state, std::string_view slug, std::string_view prompt,
                           std::string_view model) try {
  const fs::path folder = skill_folder(state, slug);
  const PersonalSkill old = recastable(folder);
  const PersonalSkill person = read_person(
      stream_model_text(state.settings.snapshot().assistant,
                        {.prompt = prompt, .model = model, .effort = "low", .limits = recast_limits}));
  const std::string avatar = generate_avatar(state, played_by(old, person));

  // The record is read again: it may have changed while the models worked.
  const PersonalSkill recast = played_by(recastable(folder), person);
  write_avatar(folder, avatar);
  PersonalSkill saved = save_skill(folder, recast);
  log::info("recast: {} is now {} (was {})", slug, saved.name, old.name);
  return saved;
} catch (const std::exception& error) {
  log::warn("recast: {} failed: {}", slug, chain_of(error));
  throw;
}

}  // namespace zelvik::skills
