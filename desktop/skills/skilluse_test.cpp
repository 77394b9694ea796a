/*
 * Checks how skill use is read out of session logs: first which names a single log yields, then
 * how a scan over a folder tree gathers them by thread. The second test keeps one SkillUsage
 * across four scans, because what it remembers from one scan to the next is the subject.
 */
#include "desktop/skills/skilluse.h"

#include "base/testing/helpers.h"
#include "desktop/skills/session_log.h"
#include "platform/files.h"

namespace zelvik::skills {
namespace {

constexpr char thread[] = "0199aaaa-bbbb-cccc-dddd-eeeeffff0000";

TEST(SessionLog, NamesSkillsThatWereSentOrRead) {
  const TempDir dir;
  platform::write_file(dir / "log", R"(
{"type":"event_msg","payload":{"item":{"content":[{"type":"skill","name":"sent"}]}}}
{"type":"event_msg","payload":{"type":"exec_command_end","cmd":"type C:\\codex\\skills\\win.1\\SKILL.md"}}
{"type":"response_item","payload":{"type":"function_call","arguments":"cat skills/a/SKILL.md skills/b/SKILL.md"}}
{"type":"response_item","payload":{"type":"function_call","arguments":"skills/.system/SKILL.md x/no/SKILL.md SKILL.md"}}
{"type":"response_item","payload":{"type":"message","role":"developer","text":"skills/listed/SKILL.md"}}
{"type":"response_item","payload":{"type":"reasoning","text":"skills/pondered/SKILL.md"}}
{"type":"response_item","broken":"skills/cut/SKILL.md
{"type":"response_item","payload":{"type":"message","role":"assistant","text":"skills/said/SKILL.md"}})");
  // Sorted, and without the names from the developer message, the reasoning, the cut line,
  // ".system" and "x/no". One command yields both "a" and "b", and the last line counts although
  // no newline ends it.
  EXPECT_THAT(skills_in_log(dir / "log"), testing::ElementsAre("a", "b", "said", "sent", "win.1"));
}

TEST(SkillUsage, FollowsTheLogsAndRereadsOnlyThoseThatChanged) {
  const TempDir dir;
  const auto write_log = [&](std::string_view folder, std::string_view id, std::string_view slug) {
    const fs::path log = dir / fmt::format("{}/rollout-2026-{}.jsonl", folder, id);
    platform::create_folder(log.parent_path());
    platform::write_file(log, fmt::format(R"({{"type":"skill","name":"{}"}})", slug));
    // Rounded down to the day, because adding folders moves the temporary folder's own time. The
    // logs thus share one time, and a rewrite shows by its length alone.
    fs::last_write_time(log, std::chrono::floor<std::chrono::days>(fs::last_write_time(dir.path())));
    return log;
  };
  SkillUsage usage{dir.path()};
  const auto used = [&] { return usage.scan_skill_usage({"a", "b", "longer"}); };
  using Found = SkillUsage::SlugsByThread;

  const fs::path log = write_log("1/2/3/4/5", thread, "a");
  // One folder deeper than the log above, which is too deep: its "b" is missing from the result.
  write_log("1/2/3/4/5/6", thread, "b");
  write_log("1", "no-thread-id", "b");
  write_log("1", "0199aaaa-bbbb-cccc-dddd-eeeeffff1111", "not-asked-for");
  EXPECT_EQ(used(), (Found{{thread, {"a"}}}));

  write_log("1/2/3/4/5", thread, "b");
  EXPECT_EQ(used(), (Found{{thread, {"a"}}})) << "neither length nor time changed";
  // Six characters instead of one change the length, so this log is read again.
  write_log("1/2/3/4/5", thread, "longer");
  write_log("2", thread, "longer");
  EXPECT_EQ(used(), (Found{{thread, {"longer"}}}));

  fs::remove(log);
  fs::remove_all(dir / "2");
  EXPECT_EQ(used(), Found{});
}

}  // namespace
}  // namespace zelvik::skills
