#include "desktop/skills/description.h"

#include <fmt/chrono.h>

#include "base/clock.h"
#include "base/text.h"

namespace zelvik::skills {
namespace {

constexpr std::size_t max_title_chars = 40;
constexpr std::size_t max_prose_chars = 200;
constexpr std::size_t max_triggers = 12;

void cut(std::string& text, std::size_t limit) { text = std::string{first_chars(trim(text), limit)}; }

std::tm utc(std::uint64_t unix_millis) { return fmt::gmtime(static_cast<std::time_t>(unix_millis / 1000)); }

}  // namespace

std::string text_of(const Json& object, std::string_view key) { return text_at(object, key).value_or(""); }

std::vector<std::string> texts_of(const Json& object, std::string_view key) {
  std::vector<std::string> texts;
  for (const Json& element : elements_at(object, key)) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

PersonalSkill described_by(const Json& meta) {
  const auto shown = [&](std::string_view key) { return without_hidden_text(text_of(meta, key)); };
  std::vector<std::string> triggers = texts_of(meta, "triggers");
  for (std::string& trigger : triggers) trigger = without_hidden_text(trigger);
  return {.slug = shown("slug"),
          .title = shown("title"),
          .name = shown("name"),
          .look = shown("look"),
          .summary = shown("summary"),
          .triggers = std::move(triggers)};
}

PersonalSkill within_limits(PersonalSkill skill) {
  cut(skill.title, max_title_chars);
  cut(skill.name, max_name_chars);
  cut(skill.look, max_prose_chars);
  cut(skill.summary, max_prose_chars);
  for (const std::string& given : std::exchange(skill.triggers, {})) {
    const std::string_view trigger = trim(given);
    if (!trigger.empty() && skill.triggers.size() < max_triggers) skill.triggers.emplace_back(trigger);
  }
  return skill;
}

std::string description_for(const PersonalSkill& skill) {
  std::vector<std::string_view> triggers;
  for (const std::string& trigger : skill.triggers) {
    if (!trim(trigger).empty()) triggers.push_back(trim(trigger));
  }
  std::vector<std::string> parts;
  if (!trim(skill.summary).empty()) parts.emplace_back(trim(skill.summary));
  if (!triggers.empty()) parts.push_back("关键词：" + join(triggers, "、"));
  if (parts.empty()) parts.emplace_back(trim(skill.title).empty() ? trim(skill.name) : trim(skill.title));
  // The agent passes over a skill without a description.
  if (trim(parts.front()).empty()) parts.front() = "一位专家";
  return join(parts, " ");
}

std::string slugify(std::string_view text) {
  std::string slug;
  for (const char c : to_lower_ascii(text)) {
    if (is_ascii_alnum(c)) {
      slug += c;
    } else if (!slug.empty() && !slug.ends_with('-')) {
      slug += '-';
    }
  }
  return std::string{trim_end(slug, "-")};
}

std::string folder_name_for(const PersonalSkill& skill) {
  const std::string wished = slugify(skill.slug);
  return wished.empty() ? slugify(skill.title) : wished;
}

std::string record_time() {
  const std::uint64_t now = unix_millis_now();
  const std::string fraction = now % 1000 == 0 ? "" : fmt::format(".{:03}", now % 1000);
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}{}+00:00", utc(now), fraction);
}

std::string folder_time() { return fmt::format("{:%Y%m%d%H%M%S}", utc(unix_millis_now())); }

}  // namespace zelvik::skills
