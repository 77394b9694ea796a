/*
 * Keeps skills on disk, a folder for each, holding instructions, a record and perhaps a picture.
 * Creation claims a folder first, since the instructions carry its name, and a folder loads as a
 * skill only once both instructions and a readable record are in it. Loading then lets the folder
 * overrule what the record says about slug, path and avatar. Front matter is either merged into
 * our own text or built whole above a received body. Creating a skill and previewing its name
 * share one loop that numbers names until one is free.
 */
#include "desktop/skills/store.h"

#include <algorithm>
#include <functional>

#include "base/path.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::skills {
namespace {

constexpr std::string_view front_matter_marker = "---";

/// The skills that the agent installs beside ours, in a folder of their own, when it starts. Those it
/// has installed count too, so that a later version's are known as soon as it has run.
constexpr std::string_view agent_skills[] = {"imagegen", "openai-docs", "review-agent", "skill-creator",
                                             "skill-installer"};
// The leading dot keeps this folder apart from ours: is_valid_slug refuses such a name.
constexpr char agent_skills_folder[] = ".system";

/// No lock guards a skill, so each writer takes a temporary file of its own.
void write_file(const fs::path& path, std::string_view bytes) {
  const fs::path temporary = platform::unique_temporary_beside(path);
  // Runs however the function is left, so that a write or a replacement that throws leaves no
  // temporary file behind.
  const ScopeExit tidy{[&] { platform::remove_file(temporary); }};
  platform::write_file(temporary, bytes);
  platform::replace_file(temporary, path);
}

// The list is complete before it is returned, so remove_skill_folder can delete entries while it
// walks through them.
std::vector<platform::FolderEntry> entries_of(const fs::path& folder) {
  std::vector<platform::FolderEntry> entries;
  platform::list_folder(folder, [&](platform::FolderEntry entry) {
    entries.push_back(std::move(entry));
    return true;
  });
  return entries;
}

/// Only one of several callers gets true.
bool claim_folder(const fs::path& folder) {
  std::error_code error;
  const bool created = fs::create_directory(folder, error);
  // A folder that exists gives false without an error, and a file of that name can give
  // file_exists: both mean that the name is taken. Any other error, such as a missing parent, must
  // throw, or first_folder_for would go on counting without end.
  if (error && error != std::errc::file_exists)
    throw Error{fmt::format("无法创建 {}", folder), Error{error.message()}};
  return created;
}

/// The first of `base`, "<base>-2" and so on that names no device and none of the agent's skills, and
/// that `take` takes.
fs::path first_folder_for(const AppState& state, std::string_view base,
                          const std::function<bool(const fs::path&)>& take) {
  // The loop has no upper bound and ends when `take` accepts a folder or throws. From "nul" it
  // passes over the device name and tries "nul-2".
  for (int count = 1;; ++count) {
    const std::string name = skill_name(base, count == 1 ? "" : fmt::format("-{}", count));
    if (is_device_name(name) || is_agent_skill_name(state, name)) continue;
    // `take` comes after the name checks because claim_folder creates what it is asked about: a
    // refused name must not leave a folder.
    if (const fs::path folder = skill_folder(state, name); take(folder)) return folder;
  }
}

fs::path claim_free_folder(const AppState& state, const std::string& base) {
  // A failure is not reported here: with the parent missing, claim_folder throws and gives the
  // reason.
  attempt([&] { platform::create_folder(skills_dir(state.data_dir)); });
  return first_folder_for(state, base, claim_folder);
}

bool is_marker(std::string_view line) { return trim(line) == front_matter_marker; }

/// The next line and what follows it; a line keeps its "\r".
std::pair<std::string_view, std::string_view> next_line(std::string_view text) {
  const std::size_t end = text.find('\n');
  // Text without a line break is a last line with nothing after it, so a closing marker counts at
  // the very end of a file too.
  if (end == text.npos) return {text, {}};
  return {text.substr(0, end), text.substr(end + 1)};
}

/// YAML's printable characters. The agent refuses front matter that holds any other, even quoted, and
/// passes over the skill.
bool is_yaml_printable(char32_t c) {
  // Line breaks other than the tab's neighbours in ordinary text are not listed here;
  // listed_description lets them through as blanks and then folds them into single spaces.
  return c == '\t' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

/// One line of text, quoted as JSON is, which the agent's reader takes as a quoted string too.
std::string quoted_line(std::string_view text) { return compact(Json(listed_description(text))); }

}  // namespace

std::string skill_name(std::string_view base, std::string_view suffix) {
  // Counted in characters, not bytes. The inner minimum keeps the unsigned subtraction from
  // wrapping when the suffix alone exceeds the limit.
  const std::size_t room = max_skill_name_chars - std::min(char_count(suffix), max_skill_name_chars);
  std::string_view kept = first_chars(base, room);
  // Hyphens go only when the base was cut: 63 letters and "-bc" are cut to 64 characters, ending
  // in "-", and become the 63 letters. A base that fits keeps its ending.
  if (kept.size() < base.size()) kept = trim_end(kept, "-");
  return fmt::format("{}{}", kept, suffix);
}

fs::path skills_dir(const fs::path& data_dir) { return data_dir / "codex" / "skills"; }

bool is_valid_slug(std::string_view slug) {
  // A separator or a drive's colon could lead out of the skills folder, and so could "..", which
  // the test for a leading dot covers.
  return !slug.empty() && !slug.starts_with('.') && slug.find_first_of("/\\:") == slug.npos;
}

fs::path skill_folder(const AppState& state, std::string_view slug) {
  if (!is_valid_slug(slug)) fail("名字不对");
  return skills_dir(state.data_dir) / path_from_utf8(slug);
}

std::vector<fs::path> skill_folders(const AppState& state) {
  const fs::path root = skills_dir(state.data_dir);
  std::vector<fs::path> folders;
  attempt([&] {
    // Entries are filtered neither by kind nor by content, so a caller has to read the record
    // before it treats one as a skill.
    for (const auto& entry : entries_of(root)) folders.push_back(root / entry.name);
  });
  return folders;
}

std::optional<PersonalSkill> read_skill_meta(const fs::path& folder) {
  std::optional<PersonalSkill> skill;
  // A record that is missing or does not parse gives the same answer as no skill at all.
  if (platform::is_file(folder / instructions_file))
    attempt([&] { skill = parse_record<PersonalSkill>(platform::read_file(folder / record_file)); });
  return skill;
}

std::optional<PersonalSkill> load_skill(const fs::path& folder) {
  std::optional<PersonalSkill> skill = read_skill_meta(folder);
  if (!skill) return std::nullopt;
  // One status call answers both whether there is a picture and how old it is. A folder named like
  // the picture counts as none.
  const auto picture = platform::try_file_status(folder / avatar_file);
  const bool has_avatar = picture && picture->kind != platform::FileKind::folder;
  // The record may have been edited or copied from another folder, so its own values for these
  // fields are overwritten, or cleared when there is no picture.
  skill->slug = to_utf8(folder.filename());
  skill->path = to_utf8(folder);
  skill->avatar = has_avatar ? std::optional{to_utf8(folder / avatar_file)} : std::nullopt;
  skill->avatar_mtime = has_avatar ? picture->modified_ms : 0;
  return skill;
}

PersonalSkill require_skill(const fs::path& folder) {
  std::optional<PersonalSkill> skill = load_skill(folder);
  if (!skill) fail("没有这个技能");
  return std::move(*skill);
}

std::string read_skill_md(const fs::path& folder) {
  return with_context("读 SKILL.md", [&] {
    std::string text = platform::read_file(folder / instructions_file);
    if (!is_utf8(text)) fail("the text is not UTF-8");
    return text;
  });
}

std::string set_skill_md_name(std::string_view instructions, std::string_view name) {
  // `lines` holds views into this string and into `instructions`, so both must live until join has
  // copied them.
  const std::string name_line = fmt::format("name: {}", name);
  // The agent sees front matter only on the very first line.
  std::vector<std::string_view> lines = split_lines(trim_start(instructions));
  if (lines.empty() || !is_marker(lines.front())) {
    // Split again from the untrimmed text, so that blank lines at the top stay in the body. The
    // two markers form an empty front matter, and the steps below then serve both cases.
    lines = split_lines(instructions);
    lines.insert(lines.begin(), {front_matter_marker, front_matter_marker});
  }
  const auto first = lines.begin() + 1;
  const auto closing = std::find_if(first, lines.end(), is_marker);
  // Indented names count, but the case matters: "Name:" is another key and stays.
  const auto is_name = [](auto line) { return trim(line).starts_with("name:"); };
  const auto named = std::find_if(first, closing, is_name);
  if (named != closing) {
    *named = name_line;
    // The agent skips a skill whose front matter names it twice.
    lines.erase(std::remove_if(named + 1, closing, is_name), closing);
  } else {
    lines.insert(first, name_line);
  }
  // Line ends come out as "\n" whatever they were before, and the text ends with one.
  return join(lines, "\n") + "\n";
}

// Unlike set_skill_md_name, this skips no blank lines before the opening marker. The parts are
// views into `text` and must not outlive it.
std::optional<SkillMarkdown> split_front_matter(std::string_view text) {
  auto [line, rest] = next_line(text);
  if (!is_marker(line)) return std::nullopt;
  const std::string_view front_matter = rest;
  while (!rest.empty()) {
    // Remembered before the line is read, so that the front matter stops just before the closing
    // marker. In "---\nname: a\n---\nbody" the marker starts 8 bytes in, which gives "name: a\n".
    const std::string_view start = rest;
    std::tie(line, rest) = next_line(rest);
    if (is_marker(line))
      return SkillMarkdown{front_matter.substr(0, start.data() - front_matter.data()), rest};
  }
  return std::nullopt;
}

std::string listed_description(std::string_view text, std::size_t limit) {
  std::string printable;
  for (std::string_view rest = text; !rest.empty();) {
    if (const char32_t c = pop_char(rest); is_yaml_printable(c) || is_space(c)) append_char(printable, c);
  }
  // Spaces are folded before the cut, so the limit counts what is listed, and trimmed after it,
  // since the cut may fall behind a space. A caller can lower the limit but not raise it above the
  // agent's.
  return std::string{trim_end(first_chars(single_spaced(printable), std::min(limit, max_description_chars)))};
}

std::string received_front_matter(std::string_view name, std::string_view description) {
  // The sync compares this text with the stored front matter exactly, so a change of layout here
  // makes it download its mirrored experts again.
  return fmt::format("name: {}\ndescription: {}\n", quoted_line(name), quoted_line(description));
}

std::string received_skill_md(std::string_view name, const ReceivedInstructions& instructions) {
  // Both values are quoted onto one line, so neither can form a closing marker, and a "---" within
  // the body stays in the body.
  return fmt::format("{0}\n{1}{0}\n{2}", front_matter_marker,
                     received_front_matter(name, instructions.description), instructions.body);
}

void write_skill_md(const fs::path& folder, std::string_view instructions) {
  // The folder's name replaces any that the text brings, so the folder has to be settled before
  // this call.
  const std::string named = set_skill_md_name(instructions, to_utf8(folder.filename()));
  with_context("写 SKILL.md", [&] { write_file(folder / instructions_file, named); });
}

void write_skill_md(const fs::path& folder, const ReceivedInstructions& instructions) {
  const std::string text = received_skill_md(to_utf8(folder.filename()), instructions);
  with_context("写 SKILL.md", [&] { write_file(folder / instructions_file, text); });
}

bool is_agent_skill_name(const AppState& state, std::string_view name) {
  const auto is_name = [&](std::string_view skill) { return equals_ignoring_ascii_case(skill, name); };
  if (std::ranges::any_of(agent_skills, is_name)) return true;
  bool installed = false;
  // The folder may not exist yet; then the fixed list alone decides.
  attempt([&] {
    for (const auto& entry : entries_of(skills_dir(state.data_dir) / agent_skills_folder))
      installed = installed || is_name(to_utf8(entry.name));
  });
  return installed;
}

std::string free_skill_name(const AppState& state, std::string_view base) {
  // Anything under the name makes it taken, a file too. Nothing is claimed, so another caller may
  // still take the name before create_skill runs.
  const auto is_free = [](const fs::path& folder) { return !platform::try_file_status(folder); };
  return to_utf8(first_folder_for(state, base, is_free).filename());
}

std::optional<fs::path> claim_new_folder(const AppState& state, std::string_view name) {
  // The parent must exist already, and neither device names nor the agent's names are checked
  // here.
  const fs::path folder = skill_folder(state, name);
  return claim_folder(folder) ? std::optional{folder} : std::nullopt;
}

void write_avatar(const fs::path& folder, std::string_view png) {
  with_context("写头像文件", [&] { write_file(folder / avatar_file, png); });
}

void write_skill_meta(const fs::path& folder, const PersonalSkill& skill) {
  with_context("写 zelvik.json", [&] { write_file(folder / record_file, pretty(encode(skill))); });
}

PersonalSkill save_skill(const fs::path& folder, const PersonalSkill& skill) {
  write_skill_meta(folder, skill);
  // Reading back needs the instructions in place, so they must be written before the record.
  std::optional<PersonalSkill> saved = load_skill(folder);
  if (!saved) fail("写完读不回来");
  return std::move(*saved);
}

PersonalSkill create_skill(const AppState& state, const std::string& base, PersonalSkill skill,
                           const Instructions& instructions, const std::optional<std::string>& avatar) {
  const fs::path folder = claim_free_folder(state, base);
  // Set up after the claim, so it can only remove a folder that this call made. The attempt keeps
  // a failed cleanup from throwing while the first error is on its way out.
  ScopeExit undo{[&] { attempt([&] { remove_skill_folder(folder); }); }};
  // The variant's type picks the overload: our own text gets its name merged in, a received body
  // gets front matter built for it.
  std::visit([&](const auto& text) { write_skill_md(folder, text); }, instructions);
  if (avatar) attempt([&] { write_avatar(folder, *avatar); });
  // The record comes last: until it is there, the folder is no skill.
  skill.slug = to_utf8(folder.filename());
  PersonalSkill saved = save_skill(folder, skill);
  // Dismissed only after the skill has been read back, so that a failure there removes the folder
  // too.
  undo.dismiss();
  return saved;
}

// Not fs::remove_all, which on Windows empties the folder behind a junction.
void remove_skill_folder(const fs::path& folder) {
  // Tried first, so that a link is removed as itself. The path is listed as a folder only when
  // this answers false.
  if (platform::remove_file(folder)) return;
  for (const auto& entry : entries_of(folder)) {
    if (entry.status.kind == platform::FileKind::folder) {
      // Recursion puts nested folders through the same link check.
      remove_skill_folder(folder / entry.name);
    } else {
      fs::remove(folder / entry.name);
    }
  }
  fs::remove(folder);
}

}  // namespace zelvik::skills
