#include "desktop/assistant/task_file.h"

#include <gmock/gmock.h>

#include "base/testing/helpers.h"
#include "base/testing/manual_clock.h"
#include "platform/files.h"

namespace zelvik::assistant {
namespace {

using platform::read_file;
using platform::write_file;
using testing::StartsWith;

class TaskFileTest : public testing::Test {
 protected:
  TempDir dir;
  ManualClock clock;
  TaskFile file{dir.path(), clock};
  const fs::path path = dir / "assistant-tasks.json";
  const fs::path aside = dir / fmt::format("assistant-tasks.bad-{}.json", clock.unix_seconds());
  const Json empty = parse_json(R"({"tasks": [], "version": 1})");
};

TEST_F(TaskFileTest, StoresAListWholeWithSortedKeysAndNothingElse) {
  EXPECT_EQ(file.load(), empty);
  EXPECT_EQ(error_of([&] { file.save(parse_json(R"({"tasks": "none"})")); }), "定时任务清单格式不对");
  EXPECT_TRUE(fs::is_empty(dir.path()));

  const Json list = parse_json(R"({"tasks": [], "zeta": 1800000000000, "alpha": "早"})");
  file.save(list);
  EXPECT_EQ(read_file(path), "{\n  \"alpha\": \"早\",\n  \"tasks\": [],\n  \"zeta\": 1800000000000\n}");

  platform::create_folder(dir / "assistant-tasks.json.tmp");
  EXPECT_THAT(error_of([&] { file.save(empty); }), StartsWith("存不下定时任务："));
  EXPECT_EQ(file.load(), list);
}

TEST_F(TaskFileTest, MovesABrokenFileAside) {
  for (const char* broken : {"{", "[]", R"({"tasks": {}})"}) {
    write_file(path, broken);
    EXPECT_EQ(file.load()["warning"], fmt::format("定时任务清单读不出来，已另存为 {}，从空清单开始", aside));
    EXPECT_EQ(read_file(aside), broken);
    EXPECT_EQ(file.load(), empty);
  }
}

TEST_F(TaskFileTest, NeverSavesOverTheOnlyCopyOfWhatItCouldNotRead) {
  platform::create_folder(aside / "in the way");
  for (const char* unreadable : {"{\"tasks\": [\"\xFF\"]}", "{"}) {
    write_file(path, unreadable);
    EXPECT_THAT(error_of([&] { file.load(); }), StartsWith("读不了定时任务清单："));
    EXPECT_THAT(error_of([&] { file.save(empty); }), StartsWith("存不下定时任务："));
    EXPECT_EQ(read_file(path), unreadable);
  }

  fs::remove_all(aside);
  file.load();
  file.save(empty);
  EXPECT_EQ(read_file(aside), "{");
}

}  // namespace
}  // namespace zelvik::assistant
