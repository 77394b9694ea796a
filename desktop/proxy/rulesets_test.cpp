/*
 * Drives RuleSets against a temporary folder, a manual clock and local HTTP servers, then compares
 * the files and log lines it leaves. Bytes of different format versions act as fingerprints that
 * show which source filled a file. Earlier copies are put in place by store, by seed or by direct
 * writes, and results are read back mostly through read_files, which follows the order of the
 * entries.
 */
#include "desktop/proxy/rulesets.h"

#include "base/testing/helpers.h"
#include "base/testing/manual_clock.h"
#include "desktop/account/testing/http_server.h"
#include "ipc/testing/rule_set_files.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

using account::TestHttpServer;
using account::TestReply;
using testing::ElementsAre;
using testing::Pair;

const std::string old_copy = ipc::empty_binary_rule_set(1);
const std::string new_copy = ipc::empty_binary_rule_set(2);
const std::string seed_copy = ipc::empty_binary_rule_set(3);
const CoreVersion core_13 = "1.13.2";
const CoreVersion core_12 = "1.12.3";

class RuleSetsTest : public testing::Test {
 protected:
  static RuleSetEntry entry(const std::string& tag, std::string url = {}) {
    // One day and binary are the defaults; tests for the source format clear the flag afterwards.
    // The empty URL suits tests that only seed or read.
    return {tag, tag + ".srs", std::move(url), 86'400, true};
  }

  /// An old copy for the core of `core`.
  void store(const std::string& tag, std::chrono::seconds age, const CoreVersion& core = core_13) {
    const fs::path path = rule_set_copies(data.path(), core) / (tag + ".srs");
    platform::create_folder(path.parent_path());
    platform::write_file(path, old_copy);
    const std::chrono::sys_seconds now{std::chrono::seconds{clock.unix_seconds()}};
    // The date is counted from the same clock that is_due reads, so the age is exact, and a
    // negative one puts the file in the future.
    fs::last_write_time(path, std::chrono::file_clock::from_sys(now - age));
  }

  TempDir data;
  ManualClock clock;
  CapturedLog log;
  RuleSets rule_sets{data.path(), clock};
};

TEST_F(RuleSetsTest, FetchesWhatIsMissingOldOrFromTheFuture) {
  // This single reply answers all three downloads.
  const TestHttpServer server{{TestReply{.body = new_copy}}};
  // With a one-day interval, 23 hours is still fresh, while 24 hours lies exactly on the limit and
  // must already be fetched.
  store("fresh", 23h);
  store("old", 24h);
  store("future", -1h);
  RuleSets::Entries entries;
  for (const char* tag : {"fresh", "old", "future", "missing"})
    entries.push_back(entry(tag, server.url("/")));
  // Asked before the download: the old and the future copy are due, but not missing.
  EXPECT_THAT(rule_sets.missing_tags(entries, core_13), ElementsAre("missing"));

  rule_sets.download(entries, std::nullopt, core_13);
  EXPECT_THAT(rule_sets.read_files(entries, core_13),
              ElementsAre(Pair("fresh.srs", old_copy), Pair("old.srs", new_copy),
                          Pair("future.srs", new_copy), Pair("missing.srs", new_copy)));
}

TEST_F(RuleSetsTest, ABadAnswerIsLoggedAndNeverStored) {
  const std::string source = R"({"version": 2, "rules": []})";
  // The replies are used in order, one for each entry from a to e, since without a port each entry
  // makes just one request.
  const TestHttpServer server{
      {{.body = source}, {.status = 404}, {.body = ""}, {.body = "<html>"}, {.body = source}}};
  // Only a has an earlier copy, hence "keeping the copy we have" in its log line and "will stay
  // remote" for the other failures.
  store("a", 48h);
  RuleSets::Entries entries{entry("a", server.url("/")), entry("b", server.url("/")),
                            entry("c", server.url("/")), entry("d", server.url("/")),
                            entry("e", server.url("/"))};
  // The first and last replies are the same JSON: refused for a, which expects binary, and
  // accepted for e, which does not. For d the HTML fails as source format too.
  entries[3].binary = entries[4].binary = false;
  rule_sets.download(entries, std::nullopt, core_13);
  EXPECT_THAT(rule_sets.read_files(entries, core_13),
              ElementsAre(Pair("a.srs", old_copy), Pair("e.srs", source)));
  EXPECT_THAT(log.lines(),
              ElementsAre("ruleset a refresh failed (下到的不是规则集文件); keeping the copy we have",
                          "ruleset b refresh failed (HTTP 404); will stay remote",
                          "ruleset c refresh failed (空响应); will stay remote",
                          "ruleset d refresh failed (下到的不是规则集文件); will stay remote",
                          "ruleset e refreshed (27 bytes, direct)"));
}

// A copy for 1.13 is never one that 1.12 is handed, and 1.13's download leaves 1.12's copy alone.
TEST_F(RuleSetsTest, EachCoreKeepsTheCopiesThatItReads) {
  const std::string fourth = ipc::empty_binary_rule_set(4);
  const TestHttpServer server{{TestReply{.body = fourth}}};
  // At 48 hours the copy is due, so the download really tries to replace it.
  store("a", 48h, core_12);
  // The returned text names the tag; the log line below carries the wording of the exception
  // instead.
  EXPECT_THAT(rule_sets.download({entry("a", server.url("/"))}, std::nullopt, core_12),
              ElementsAre("规则集 a 是第 4 版格式，sing-box 1.12.3 只能读到第 3 版"));
  EXPECT_THAT(rule_sets.read_files({entry("a")}, core_12), ElementsAre(Pair("a.srs", old_copy)));
  EXPECT_THAT(log.lines(), ElementsAre("ruleset a refresh failed (下到的规则集是第 4 版格式，sing-box 1.12.3 "
                                       "只能读到第 3 版); keeping the copy we have"));

  // The copy stored for 1.12.3 lies in another folder, so for 1.13.2 the same tag is missing.
  EXPECT_THAT(rule_sets.missing_tags({entry("a")}, core_13), ElementsAre("a"));
  EXPECT_THAT(rule_sets.download({entry("a", server.url("/"))}, std::nullopt, core_13), testing::IsEmpty());
  EXPECT_THAT(rule_sets.read_files({entry("a")}, core_13), ElementsAre(Pair("a.srs", fourth)));
  EXPECT_THAT(rule_sets.read_files({entry("a")}, core_12), ElementsAre(Pair("a.srs", old_copy)));
  // An unset core version leads to the same folder as 1.12.3.
  EXPECT_THAT(rule_sets.read_files({entry("a")}, std::nullopt), ElementsAre(Pair("a.srs", old_copy)));
}

TEST_F(RuleSetsTest, GoesDirectWhenTheLineFails) {
  // The line serves a and then refuses b with a 502. The origin has different bytes, so each file
  // shows the route it came by.
  const TestHttpServer line{{{.body = old_copy}, {.status = 502}}};
  const TestHttpServer origin{{TestReply{.body = new_copy}}};
  const RuleSets::Entries entries{entry("a", origin.url("/a")), entry("b", origin.url("/b"))};
  rule_sets.download(entries, line.port(), core_13);
  EXPECT_THAT(log.lines(), ElementsAre("ruleset a refreshed (13 bytes, through the line)",
                                       "ruleset b refreshed (13 bytes, direct)"));
  EXPECT_THAT(rule_sets.read_files(entries, core_13),
              ElementsAre(Pair("a.srs", old_copy), Pair("b.srs", new_copy)));
}

TEST_F(RuleSetsTest, ASeedFillsOnlyAGapAndYieldsToTheNextDownload) {
  const TestHttpServer server{{TestReply{.body = new_copy}}};
  // All three are bundled, but held already has a file and source expects the other format, so
  // only gap is filled. The entry unknown has no bundled bytes at all.
  const BuiltinRuleSet builtin[] = {{"held", seed_copy}, {"gap", seed_copy}, {"source", seed_copy}};
  store("held", 1h);
  RuleSets::Entries entries{entry("held"), entry("gap", server.url("/")), entry("unknown"), entry("source")};
  entries.back().binary = false;
  rule_sets.seed(entries, builtin, core_13);
  EXPECT_THAT(rule_sets.read_files(entries, core_13),
              ElementsAre(Pair("held.srs", old_copy), Pair("gap.srs", seed_copy)));

  // A second object on the same folder, with the real clock, still finds the seeded copy due: the
  // age lives in the file's date, not in the object. Only the gap entry is passed, as it alone has
  // a URL.
  RuleSets{data.path(), system_clock()}.download({entries[1]}, std::nullopt, core_13);
  EXPECT_EQ(platform::read_file(rule_set_copies(data.path(), core_13) / "gap.srs"), new_copy);
}

// The copies that every core shared before are taken over by each core that reads them, with their age.
TEST_F(RuleSetsTest, ACopyKeptForEveryCoreIsTakenOverByTheCoresThatReadIt) {
  platform::create_folder(data / "rulesets");
  // Both cores read version 2, but only 1.13.2 reads the version 4 file written next.
  platform::write_file(data / "rulesets/old.srs", new_copy);
  platform::write_file(data / "rulesets/new.srs", ipc::empty_binary_rule_set(4));
  const RuleSets::Entries entries{entry("old"), entry("new")};
  // With no bundled sets, every copy must come from the shared folder. Seeding for 1.12.3 first
  // also shows that taking a copy over leaves the original for the next core.
  rule_sets.seed(entries, {}, core_12);
  rule_sets.seed(entries, {}, core_13);
  EXPECT_THAT(rule_sets.read_files(entries, core_12), ElementsAre(Pair("old.srs", new_copy)));
  EXPECT_THAT(rule_sets.read_files(entries, core_13),
              ElementsAre(Pair("old.srs", new_copy), Pair("new.srs", ipc::empty_binary_rule_set(4))));
  // Equal dates prove that the age was carried over; a plain write would have dated the copy at
  // the time of seeding.
  EXPECT_EQ(fs::last_write_time(rule_set_copies(data.path(), core_12) / "old.srs"),
            fs::last_write_time(data / "rulesets/old.srs"));
}

}  // namespace
}  // namespace zelvik::proxy
