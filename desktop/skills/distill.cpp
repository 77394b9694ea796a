/*
 * Sends a prompt to the model and turns its tagged answer into a stored skill, a new one or a
 * rewrite of an existing one. distill_skill waits for the full text, read_answer splits it into a
 * record and its instructions, and then save_new or save_update stores them. Parsing is finished
 * before the saving starts, so a malformed answer changes no skill. Progress goes out as events
 * while the text streams in.
 */
#include "desktop/skills/distill.h"

#include "base/log.h"
#include "desktop/skills/description.h"
#include "desktop/skills/model_answer.h"
#include "desktop/skills/model_client.h"
#include "desktop/skills/store.h"
#include "desktop/state/event_names.h"

namespace zelvik::skills {
namespace {

constexpr StreamLimits distill_limits{.first_wait = 120s, .whole_answer = 900s};
constexpr char default_title[] = "我的方法";

// What read_answer hands to the two save functions. A missing title stays empty here instead of
// getting the default, so that save_update can tell and keep the old one.
struct Distilled {
  /// The title is empty when the model gave none.
  PersonalSkill skill;
  std::string instructions;
};

std::string_view without_code_fence(std::string_view text) {
  constexpr std::string_view fence = "```";
  // The longer opening comes first: taking off the bare fence first would leave the word "json" in
  // front of the object and the parse would fail.
  for (const std::string_view opening : {std::string_view{"```json"}, fence}) {
    while (text.starts_with(opening)) text.remove_prefix(opening.size());
  }
  while (text.ends_with(fence)) text.remove_suffix(fence.size());
  return trim(text);
}

std::string_view first_heading(std::string_view markdown) {
  constexpr std::string_view mark = "# ";
  for (const std::string_view line : split_lines(markdown)) {
    // The space is part of the mark, so "## Steps" does not count as a heading here. The result is
    // a view into the markdown.
    if (line.starts_with(mark)) return line.substr(mark.size());
  }
  return {};
}

std::vector<std::string> split_triggers(std::string text) {
  // "周报，总结、计划" becomes three words. A comma followed by a space leaves two spaces in a row; an
  // empty word from that is dropped later by within_limits.
  for (const char* separator : {"，", ",", "、"}) text = replace_all(text, separator, " ");
  const std::vector<std::string_view> words = split(text, ' ');
  // The words are views into the local text, so they are copied into strings before it goes away.
  return {words.begin(), words.end()};
}

std::string title_or_default(const std::string& title) { return title.empty() ? default_title : title; }

std::string with_front_matter(std::string_view instructions, const PersonalSkill& skill) {
  // Front matter that the model wrote itself is kept as it stands, and the summary from the record
  // does not enter it.
  if (instructions.starts_with("---")) return std::string{instructions};
  // On one line: a second would fall out of the indented block.
  const std::string occasion =
      join(split_words(skill.summary.empty() ? title_or_default(skill.title) : skill.summary), " ");
  return fmt::format("---\nname: personal\ndescription: |\n  何时激活：{}\n---\n{}", occasion, instructions);
}

Distilled read_answer(std::string_view answer) {
  const std::string_view instructions = extract_tagged(answer, "skill_md");
  // The instructions are required, but the meta is not: when its JSON is missing or broken, an
  // empty value takes its place and the title comes from the first heading.
  if (instructions.empty()) fail("模型没有按格式交回技能");
  const Json meta = try_parse_json(without_code_fence(extract_tagged(answer, "meta_json"))).value_or(Json{});

  PersonalSkill given = described_by(meta);
  if (trim(given.title).empty()) given.title = first_heading(instructions);
  // The triggers may also come as one text instead of a list. It is split here, ahead of
  // within_limits, so that the limits on length and number apply to the single words.
  if (auto triggers = text_at(meta, "triggers")) given.triggers = split_triggers(std::move(*triggers));
  const PersonalSkill skill = within_limits(std::move(given));
  return {skill, with_front_matter(instructions, skill)};
}

PersonalSkill save_new(const AppState& state, Distilled distilled, const std::string& thread_id) {
  PersonalSkill& skill = distilled.skill;
  skill.title = title_or_default(skill.title);
  skill.source_thread = thread_id;
  skill.created = record_time();
  const std::string name = folder_name_for(skill);
  // A slug and title without ASCII letters or digits give no folder name, as with the default
  // title. The folder is then called "personal-" and the 14 digits of the time.
  return create_skill(state, name.empty() ? "personal-" + folder_time() : name, skill,
                      distilled.instructions);
}

/// The person stays, and so does whatever the model left out.
PersonalSkill save_update(const AppState& state, const Distilled& distilled, const std::string& slug) {
  const fs::path folder = skill_folder(state, slug);
  std::optional<PersonalSkill> skill = load_skill(folder);
  if (!skill) fail("要更新的专家不在了");
  if (skill->is_system()) fail("推荐专家不能在本机改");
  // Both refusals stand before this first write, so a missing or recommended expert is left as it
  // was.
  write_skill_md(folder, distilled.instructions);

  const PersonalSkill& given = distilled.skill;
  // An empty field means that the model gave none. An answer with a title but no triggers changes
  // the title and keeps the old triggers; the default title is used only if the old one is empty
  // as well.
  skill->title = title_or_default(given.title.empty() ? skill->title : given.title);
  if (!given.summary.empty()) skill->summary = given.summary;
  if (!given.triggers.empty()) skill->triggers = given.triggers;
  skill->updated = record_time();
  return save_skill(folder, *skill);
}

}  // namespace

PersonalSkill distill_skill(const AppState& state, webshell::EventSink& events, std::string_view prompt,
                            std::string_view model, const std::string& thread_id,
                            const std::optional<std::string>& update) try {
  const Instant start = system_clock().now();
  // Captures by reference, which holds because stream_model_text calls it only while it is
  // running.
  const auto report = [&](std::uint64_t chars) {
    events.emit(event_name::assistant_distill_progress,
                OrderedJson{{"thread_id", thread_id}, {"chars", chars}});
  };
  const std::string answer = stream_model_text(state.settings.snapshot().assistant, {.prompt = prompt,
                                                                                     .model = model,
                                                                                     .effort = "medium",
                                                                                     .limits = distill_limits,
                                                                                     .on_progress = report});

  const Distilled distilled = read_answer(answer);
  PersonalSkill saved =
      update ? save_update(state, distilled, *update) : save_new(state, distilled, thread_id);
  log::info("distill: {} saved as {} in {}s ({} chars from the model)", thread_id, saved.slug,
            (system_clock().now() - start) / 1s, char_count(answer));
  return saved;
} catch (const std::exception& error) {
  // In the handler of a function try block the parameters can still be used, but the locals of the
  // body cannot, so the start time and the answer are not available to this message.
  log::warn("distill: {} failed: {}", thread_id, chain_of(error));
  throw;
}

}  // namespace zelvik::skills
