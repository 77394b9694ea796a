/*
 * Runs search_content on logs written below the test's data folder and compares the rows that come
 * back. `line` makes one log entry, `log` stores a file with a chosen age, and `found` reduces
 * each hit to its thread and count. Several tests write the same file name again, so each search
 * there sees only the latest content.
 */
#include "desktop/files/search.h"

#include "base/text.h"
#include "desktop/files/message_lines.h"
#include "desktop/files/testing/files_test.h"

namespace zelvik::files {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// The newline at the end lets entries be joined into a log with a plain +.
std::string line(const std::string& thread, const std::string& text,
                 const std::string& type = "UserMessage") {
  const OrderedJson item = {{"content", {{{"text", text}}}}, {"type", type}};
  return compact(
             OrderedJson{{"payload", {{"type", "item_completed"}, {"thread_id", thread}, {"item", item}}}}) +
         "\n";
}

class Search : public FilesTest {
 protected:
  void log(const std::string& name, const std::string& lines, int hours_old = 0) {
    const fs::path file = path_from_utf8(put("codex/sessions/" + name, lines));
    // Counts back from the time that the file has just been given, so a larger `hours_old` makes
    // the log sort later.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours{hours_old});
  }

  /// "<thread> <hits>" for each row.
  std::vector<std::string> found(std::string_view query, std::optional<std::uint64_t> limit = {}) const {
    std::vector<std::string> rows;
    for (const SearchHit& hit : search_content(state, query, limit)) {
      rows.push_back(fmt::format("{} {}", hit.thread_id, hit.hits));
    }
    return rows;
  }
};

TEST_F(Search, IgnoresCaseWhiteSpaceAndHowJsonSpellsTheText) {
  // The bool is the expected number of rows, 0 or 1. U+212A takes three bytes yet folds to a plain
  // "k", so the raw JSON must be folded for it as well. In the last case the query is cut to 100
  // characters, which drops the "b" that the text lacks.
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"Hello   World", "say hello\n　WORLD", true},
      {"ПРИВЕТ é", "привет É", true},
      {"kilo", "\u212aILO", true},
      {"Ａ报告", "ａ报告", true},
      {R"(c:\"a b"/)", R"(C:\"A b"/)", true},
      {"helloworld", "hello world", false},
      {"thread_id", "only in the keys", false},
      {" \n ", "any thing", false},
      {std::string(100, 'a') + "b", std::string(100, 'a'), true},
  };
  for (const auto& [query, text, matches] : cases) {
    log("a.jsonl", line("t", text));
    EXPECT_THAT(found(query), SizeIs(matches)) << query;
  }
  log("a.jsonl", replace_all(line("t", "@"), R"("@")", R"("\u62a5\u544A\/"},7,{"text":"ok")"));
  EXPECT_THAT(found("报告/ O"), SizeIs(1));
}

TEST_F(Search, SnippetIsAWindowCountedInCharacters) {
  const auto row = [&](std::size_t before, std::size_t after) {
    const auto repeated = [](std::size_t count) { return replace_all(std::string(count, '-'), "-", "𠮷"); };
    log("a.jsonl", line("t", repeated(before) + "Match" + repeated(after), "AgentMessage"));
    return search_content(state, "match", {}).at(0);
  };
  EXPECT_EQ(compact(encode(row(1, 0))),
            R"({"thread_id":"t","role":"assistant","snippet":"𠮷Match","start":1,"len":5,"hits":1})");
  // 24 characters before, 5 of the match and 64 after make 93, with nothing cut off.
  EXPECT_EQ(char_count(row(24, 64).snippet), 93);
  EXPECT_EQ(row(24, 64).start, 24);
  const SearchHit cut = row(100, 65);
  EXPECT_TRUE(cut.snippet.starts_with("…𠮷") && cut.snippet.ends_with("𠮷…"));
  // The same 93 characters and an ellipsis at each end. The one in front also moves the start from
  // 24 to 25.
  EXPECT_EQ(char_count(cut.snippet), 95);
  EXPECT_EQ(cut.start, 25);
}

TEST_F(Search, NewestLogsComeFirstAndTheLimitStopsAtTheEndOfAFile) {
  log("a.jsonl", line("old", "word") + line("new", "word"), 2);
  log("2026/06/b.jsonl", line("new", "word") + line("next", "word") + line("new", "word word"), 1);
  // The newer b.jsonl is read first and gives "new" two hits, as "word word" is one message. Then
  // a.jsonl adds the third hit and the row for "old".
  EXPECT_THAT(found("word"), ElementsAre("new 3", "next 1", "old 1"));
  // The limit of 0 is raised to 1. "new" takes the only row, its second message in the same file
  // still counts, and a.jsonl is not read.
  EXPECT_THAT(found("word", 0), ElementsAre("new 2"));

  std::string many;
  for (int number = 0; number < 120; ++number) many += line(std::to_string(number), "many");
  log("c.jsonl", many);
  EXPECT_THAT(found("many"), SizeIs(30));
  EXPECT_THAT(found("many", 500), SizeIs(100));
}

TEST_F(Search, ReadsOnlyMessagesOfLogsFourFoldersDeep) {
  EXPECT_THAT(found("word"), IsEmpty());
  // The first name lies one folder too deep and the next two have other extensions. Each log uses
  // its own name as the thread, so a wrong row would show where it came from.
  for (const char* name : {"1/2/3/4/5/a.jsonl", "a.JSONL", "b.json", "1/2/3/4/a.jsonl"})
    log(name, line(name, "word"));
  // The thread ids repeat the very words that parse_message looks for, so finding them elsewhere
  // in the line must not be enough.
  log("others.jsonl",
      line("AgentMessage", "word", "Reasoning") +
          replace_all(line("item_completed", "word"), R"("type":"item_completed")", R"("type":"x")"));
  EXPECT_THAT(found("word"), ElementsAre("1/2/3/4/a.jsonl 1"));
}

TEST_F(Search, BadLineCostsThatLineOnly) {
  const std::string good = line("t", "word");
  // Only two of the five lines count: the one ending in "\r\n" and the last, which has no line
  // end. The others hold a broken byte or lack their closing brace.
  log("a.jsonl", replace_all(good, "word", "word \xff") + "\xfe\n" + replace_all(good, "\n", "\r\n") +
                     good.substr(0, good.size() - 2) + "\n" + good.substr(0, good.size() - 1));
  EXPECT_THAT(found("word"), ElementsAre("t 2"));
}

TEST_F(Search, FindsMessagesWhereverTheBlocksCutThem) {
  constexpr std::size_t block = MessageLines::block_size;
  const std::string message = line("t", "word");
  // Each pass shortens the padding by three bytes, so the position block_size moves through the
  // first message from its start to its end. The run of three blocks is a line longer than a
  // block, and the last message has no line end.
  for (std::size_t shift = 0; shift <= message.size(); shift += 3) {
    const std::string long_message = line("t", std::string(block - shift, 'x') + "word");
    log("a.jsonl", std::string(block - shift, 'x') + "\n" + message + long_message +
                       std::string(3 * block, 'x') + "\n" + message + std::string{trim_end(long_message)});
    EXPECT_THAT(found("word"), ElementsAre("t 4")) << shift;
  }
}

}  // namespace
}  // namespace zelvik::files
