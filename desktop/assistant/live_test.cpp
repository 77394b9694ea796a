#include "desktop/assistant/live.h"

#include "desktop/assistant/testing/fixture.h"
#include "platform/file_status.h"

namespace zelvik::assistant {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LiveTest : public AssistantTest {
 protected:
  void append(std::string_view text) {
    platform::File{places.live_events(), platform::File::Mode::append}.write(text);
  }

  fs::path put_aged(const std::string& name, Duration age, std::uint64_t size = 0) {
    const fs::path file = put("live/" + name);
    fs::resize_file(file, size);
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
    return file;
  }
};

TEST_F(LiveTest, TheFollowerGivesEachNewCompleteLineOnce) {
  put("live/events.jsonl", "\"before the start\"\n");
  LiveFollower follower{places.live_events()};
  append("1\r\n\nnot json\n2\n3");
  EXPECT_THAT(follower.poll(), ElementsAre(1, 2));
  EXPECT_THAT(follower.poll(), IsEmpty());
  append("4\n");
  EXPECT_THAT(follower.poll(), ElementsAre(34));

  put("live/events.jsonl", "5\n");
  EXPECT_THAT(follower.poll(), ElementsAre(5));
  fs::remove(places.live_events());
  EXPECT_THAT(follower.poll(), IsEmpty());
  append("666\n");
  EXPECT_THAT(follower.poll(), ElementsAre(666));
}

TEST_F(LiveTest, PruningTakesWhatIsOlderThanThreeDaysButNeverTheEventsFile) {
  prune_live_files(places, unix_millis_now());  // There is no folder yet.
  const fs::path log = put_aged("events.jsonl", 1000h), frame = put_aged("a.jpg", 0h);
  const std::uint64_t limit = platform::file_status(frame).modified_ms + Duration{72h}.count();
  prune_live_files(places, limit);
  EXPECT_TRUE(platform::path_exists(frame));
  prune_live_files(places, limit + 1);
  EXPECT_FALSE(platform::path_exists(frame));
  EXPECT_TRUE(platform::path_exists(log));
}

TEST_F(LiveTest, PruningTakesTheOldestUntilSizeAndCountFit) {
  const fs::path oldest = put_aged("z", 3h, 1), large = put_aged("y", 2h, 300 << 20),
                 next = put_aged("x", 1h);
  prune_live_files(places, unix_millis_now());
  EXPECT_FALSE(platform::path_exists(oldest));
  EXPECT_TRUE(platform::path_exists(large));

  for (int number = 0; number < 2999; ++number) {
    platform::File{places.live_dir() / std::to_string(number), platform::File::Mode::write};
  }
  prune_live_files(places, unix_millis_now());
  EXPECT_FALSE(platform::path_exists(large));
  EXPECT_TRUE(platform::path_exists(next));
}

}  // namespace
}  // namespace zelvik::assistant
