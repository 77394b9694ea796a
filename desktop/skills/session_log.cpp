/*
 * Pulls a log through in blocks, splits it into lines and gathers skill names from each line into
 * one set. Two substring tests spare most of the work: a line is parsed as JSON only if it holds a
 * skill record or the instructions file's name. A parsed line then goes to a walk over its
 * records, to a search for skill paths, or to both.
 */
#include "desktop/skills/session_log.h"

#include "base/line_splitter.h"
#include "base/text.h"
#include "desktop/skills/description.h"
#include "desktop/skills/store.h"
#include "platform/open_file.h"

namespace zelvik::skills {
namespace {

using Names = std::set<std::string>;

constexpr std::size_t block_size = 64 * 1024;
constexpr std::string_view skill_record = R"("type":"skill")";

void collect_skill_records(const Json& value, Names& skills) {
  if (!value.is_structured()) return;
  // A match does not end the walk, so records nested inside a skill record are found as well.
  if (text_at(value, "type") == "skill") {
    if (auto name = text_at(value, "name")) skills.insert(std::move(*name));
  }
  for (const Json& inner : value) collect_skill_records(inner, skills);
}

/// Other lines name skills without using them: the agent's instructions list them all.
bool shows_agent_at_work(const Json& entry) {
  const Json& payload = member(entry, "payload");
  const std::string type = text_of(entry, "type");
  const std::string kind = text_of(payload, "type");
  if (type == "event_msg")
    return kind.starts_with("exec_command") || kind == "item_started" || kind == "item_completed";
  if (type != "response_item") return false;
  // A message counts only from the assistant; of the other response items, just reasoning is left
  // out.
  return kind == "message" ? text_of(payload, "role") == "assistant" : kind != "reasoning";
}

/// Takes a "/", or a run of "\" (JSON doubles them), off the end of the text.
bool drop_separator(std::string_view& text) {
  const std::size_t length = text.size();
  // One "/" goes, but a whole run of "\", since this works on raw JSON text where a Windows
  // separator shows up doubled.
  text = text.ends_with('/') ? text.substr(0, length - 1) : trim_end(text, "\\");
  return text.size() < length;
}

/// The name in a text that ends in "skills/<name>/".
std::optional<std::string_view> skill_folder_ending(std::string_view text) {
  if (!drop_separator(text)) return std::nullopt;
  std::size_t start = text.size();
  while (start > 0 && (is_ascii_alnum(text[start - 1]) || contains("-._", text.substr(start - 1, 1))))
    --start;
  const std::string_view name = text.substr(start);
  text.remove_suffix(name.size());
  // From "/skills/weekly/" the name is "weekly" and "/skills/" remains; `drop_separator` has to
  // shorten that before the test for "skills" can match.
  if (!is_valid_slug(name) || !drop_separator(text) || !text.ends_with("skills")) return std::nullopt;
  return name;
}

void collect_skill_paths(std::string_view line, Names& skills) {
  // Stepping on by one character lets a line yield several names.
  for (std::size_t at = 0; (at = line.find(instructions_file, at)) != line.npos; ++at) {
    if (const auto name = skill_folder_ending(line.substr(0, at))) skills.emplace(*name);
  }
}

void scan_line(std::string_view line, Names& skills) {
  const bool has_record = contains(line, skill_record);
  const bool has_path = contains(line, instructions_file);
  if (!has_record && !has_path) return;
  const std::optional<Json> entry = try_parse_json(line);
  if (!entry) return;
  if (has_record) collect_skill_records(*entry, skills);
  if (has_path && shows_agent_at_work(*entry)) collect_skill_paths(line, skills);
}

}  // namespace

std::set<std::string> skills_in_log(const fs::path& log) {
  Names skills;
  // The set lives outside the guarded part, so names found before a failure are still returned.
  attempt([&] {
    platform::File file{log, platform::File::Mode::read};
    LineSplitter lines{[&](const std::string& line) { scan_line(line, skills); }};
    std::string block(block_size, '\0');
    while (const std::size_t count = file.read(block)) lines.feed({block.data(), count});
    lines.finish();
  });
  return skills;
}

}  // namespace zelvik::skills
