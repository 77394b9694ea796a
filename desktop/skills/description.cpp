/*
 * Turns loosely shaped JSON from a model or another user into a PersonalSkill with bounded texts,
 * and derives from such a record its listing description, its folder name and the time stamps. The
 * path is described_by first, then within_limits. cut_by_limits must be given the skill as it was
 * before within_limits, since a cut one has nothing left to report. Both walk the same table of
 * limits, so what is cut and what is reported agree.
 */
#include "desktop/skills/description.h"

#include <fmt/chrono.h>

#include "base/clock.h"
#include "base/text.h"

namespace zelvik::skills {
namespace {

constexpr std::size_t max_triggers = 12;
constexpr std::size_t max_trigger_chars = 20;

/// The texts of a record that other people write, each kept to one line of a few words or sentences,
/// and what the user is told when one was longer.
struct TextLimit {
  // A pointer to member, so that one loop can read and write each text in turn. A row added to the
  // table below is then both cut and reported without further code.
  std::string PersonalSkill::*text;
  std::size_t chars;
  std::string_view name;
};
constexpr TextLimit text_limits[] = {
    {&PersonalSkill::title, 40, "标题"},
    {&PersonalSkill::name, max_name_chars, "名字"},
    {&PersonalSkill::look, 200, "形象描述"},
    {&PersonalSkill::summary, 200, "说明"},
};

/// One line, cut to its limit, without a space at the cut.
std::string within(std::string_view text, std::size_t limit) {
  // Blanks are collapsed before counting, so a run of them does not use up the limit. The cut may
  // fall just behind a space, which trim_end takes off: "ab cd" with a limit of 3 becomes "ab".
  return std::string{trim_end(first_chars(single_spaced(text), limit))};
}

// Measures the same single-spaced form that `within` cuts, so a text that is long only by its
// extra blanks is not reported.
bool is_longer(std::string_view text, std::size_t limit) { return char_count(single_spaced(text)) > limit; }

std::tm utc(std::uint64_t unix_millis) { return fmt::gmtime(static_cast<std::time_t>(unix_millis / 1000)); }

}  // namespace

std::string text_of(const Json& object, std::string_view key) { return text_at(object, key).value_or(""); }

std::vector<std::string> texts_of(const Json& object, std::string_view key) {
  std::vector<std::string> texts;
  for (const Json& element : elements_at(object, key)) {
    // Other elements are skipped, because get<std::string> throws on a number or an object.
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

PersonalSkill described_by(const Json& meta) {
  const auto shown = [&](std::string_view key) { return without_hidden_text(text_of(meta, key)); };
  std::vector<std::string> triggers = texts_of(meta, "triggers");
  for (std::string& trigger : triggers) trigger = without_hidden_text(trigger);
  // Only these six fields are taken, so a meta that also carries an origin, a sender or a creation
  // time cannot set them.
  return {.slug = shown("slug"),
          .title = shown("title"),
          .name = shown("name"),
          .look = shown("look"),
          .summary = shown("summary"),
          .triggers = std::move(triggers)};
}

PersonalSkill within_limits(PersonalSkill skill) {
  for (const TextLimit& limit : text_limits) skill.*limit.text = within(skill.*limit.text, limit.chars);
  // The exchange empties skill.triggers and hands the old list to the loop, so the same vector can
  // be refilled without being changed while it is walked.
  for (const std::string& given : std::exchange(skill.triggers, {})) {
    std::string trigger = within(given, max_trigger_chars);
    // The size is tested after the empty ones are gone: of 13 triggers with one blank among them,
    // the other 12 are all kept.
    if (!trigger.empty() && skill.triggers.size() < max_triggers)
      skill.triggers.push_back(std::move(trigger));
  }
  return skill;
}

std::vector<std::string> cut_by_limits(const PersonalSkill& given) {
  std::vector<std::string> cuts;
  for (const TextLimit& limit : text_limits) {
    if (is_longer(given.*limit.text, limit.chars))
      cuts.push_back(fmt::format("{}只留前 {} 个字", limit.name, limit.chars));
  }
  std::size_t count = 0;
  for (const std::string& trigger : given.triggers) {
    if (single_spaced(trigger).empty()) continue;
    // The count skips blank triggers as within_limits does, so "第 3 个" means the third one kept.
    // The thirteenth adds a single line and ends the loop, as the lengths of dropped triggers do
    // not matter.
    if (++count > max_triggers) {
      cuts.push_back(fmt::format("关键词只留前 {} 个", max_triggers));
      break;
    }
    if (is_longer(trigger, max_trigger_chars))
      cuts.push_back(fmt::format("第 {} 个关键词只留前 {} 个字", count, max_trigger_chars));
  }
  return cuts;
}

std::string description_for(const PersonalSkill& skill) {
  std::vector<std::string_view> triggers;
  for (const std::string& trigger : skill.triggers) {
    if (!trim(trigger).empty()) triggers.push_back(trim(trigger));
  }
  std::vector<std::string> parts;
  if (!trim(skill.summary).empty()) parts.emplace_back(trim(skill.summary));
  if (!triggers.empty()) parts.push_back("关键词：" + join(triggers, "、"));
  // The title is used only when summary and triggers are both blank, and the name only when the
  // title is blank too. After this line there is at least one part, which front() below relies on.
  if (parts.empty()) parts.emplace_back(trim(skill.title).empty() ? trim(skill.name) : trim(skill.title));
  // The agent passes over a skill without a description.
  if (trim(parts.front()).empty()) parts.front() = "一位专家";
  return join(parts, " ");
}

std::string slugify(std::string_view text) {
  std::string slug;
  // Works byte by byte, so a title wholly in Chinese gives an empty slug. "Hello, World!" grows to
  // "hello-world-", and the dash at the end is trimmed on return.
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
  // Even a wished-for slug is slugified, so the folder name holds nothing but a-z, 0-9 and "-",
  // and no path separator or dot.
  const std::string wished = slugify(skill.slug);
  return wished.empty() ? slugify(skill.title) : wished;
}

std::string record_time() {
  const std::uint64_t now = unix_millis_now();
  // A whole second gets no fraction, and 5 ms gives ".005". Both parts come from one reading of
  // the clock, so they belong to the same second.
  const std::string fraction = now % 1000 == 0 ? "" : fmt::format(".{:03}", now % 1000);
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}{}+00:00", utc(now), fraction);
}

std::string folder_time() { return fmt::format("{:%Y%m%d%H%M%S}", utc(unix_millis_now())); }

}  // namespace zelvik::skills
