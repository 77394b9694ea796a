#include "desktop/shell/session_windows.h"

#include <gtest/gtest.h>

#include "base/testing/helpers.h"
#include "platform/files.h"

namespace zelvik::shell {
namespace {

TEST(SessionWindows, CascadeFromTheCentreAndNeverStartBeforeTheScreenDoes) {
  const auto position = [](platform::Screen screen, int open_windows) {
    const auto [x, y] = session_window_position(screen, open_windows);
    return std::pair{x, y};
  };
  EXPECT_EQ(position({{0, 0}, {1920, 1080}}, 0), std::pair(680, 140));
  EXPECT_EQ(position({{0, 0}, {1920, 1080}}, 2), std::pair(736, 196));
  EXPECT_EQ(position({{-1366, 10}, {1366, 768}}, 1), std::pair(-935, 38));
}

TEST(SessionWindows, TwelveAreTheMostThatOpen) {
  std::vector<std::string> labels{"main", "settings"};
  for (int window = 0; window < 12; ++window) labels.push_back(fmt::format("session-s{}", window));
  EXPECT_EQ(error_of([&] { session_windows_with_room(labels); }), "会话窗口开得太多了（12 个），先关掉几个");

  labels.pop_back();
  EXPECT_EQ(session_windows_with_room(labels), 11);
}

TEST(SessionWindows, ASessionExistsOnlyWithItsOwnLogAtTheRightDepth) {
  const TempDir data;
  EXPECT_FALSE(session_exists(data.path(), "abc"));

  platform::create_folder(data / "codex/sessions/2027/01/05");
  for (const std::string file : {"2027/01/rollout-2027-01-05T09-00-00-shallow.jsonl",
                                 "2027/01/05/rollout-2027-01-05T09-00-00-x-abc.jsonl",
                                 "2027/01/05/rollout-2027-01-05T09-00-00-a.b.jsonl"}) {
    platform::write_file(data / ("codex/sessions/" + file), "");
  }
  EXPECT_TRUE(session_exists(data.path(), "x-abc"));
  for (const char* id : {"abc", "x", "shallow", "a.b"}) EXPECT_FALSE(session_exists(data.path(), id)) << id;
}

}  // namespace
}  // namespace zelvik::shell
