/*
 * Runs the real logger in a scratch folder, logging one warning per start, and checks rotation,
 * line layout and the ring's limit.
 */
#include "desktop/state/file_logger.h"

#include "desktop/state/testing/fixtures.h"
#include "platform/files.h"

namespace zelvik {
namespace {

using testing::EndsWith;

class FileLoggerTest : public StateTest {
 protected:
  // The sink refers to the fixture's ring, so it must be gone before the ring is, even when a test
  // stops early.
  ~FileLoggerTest() override { log::set_sink({}); }

  void start_and_log() {
    install_file_logger(dir.path(), recent_log);
    log::warn("周{}", 1);
    // Releases the sink's hold on app.log, so that the next start can move it.
    log::set_sink({});
  }
};

TEST_F(FileLoggerTest, RotatesOnlyAFileOfMoreThanFiveMebibytes) {
  const std::string full(5 * 1024 * 1024, 'x');
  platform::write_file(dir / "app.log", full);
  platform::write_file(dir / "app.log.1", "older");

  start_and_log();
  EXPECT_EQ(platform::read_file(dir / "app.log.1"), "older");
  // The first start left the file at 5 MiB plus one line, so this one rotates it.
  start_and_log();
  EXPECT_GT(fs::file_size(dir / "app.log.1"), full.size());

  const std::string line = recent_log.lines().back();
  // sizeof counts the closing null, which stands in for the space after the time: 8 + 1 = 9
  // characters are skipped.
  EXPECT_EQ(line.substr(sizeof "12:00:00"), "WARN  周1");
  EXPECT_EQ(platform::read_file(dir / "app.log").substr(sizeof "2000-01-01"), line + "\n");
}

TEST_F(FileLoggerTest, TheRingKeepsTheNewestLinesAlsoWithoutAFile) {
  // A folder of that name keeps app.log from being opened as a file.
  fs::create_directory(dir / "app.log");
  for (std::size_t line = 0; line < RecentLog::capacity; ++line)
    recent_log.push_log_line(std::to_string(line));
  start_and_log();

  const auto lines = recent_log.lines();
  EXPECT_EQ(lines.size(), RecentLog::capacity);
  // The ring was full with "0" to "999"; the logged line pushed out "0".
  EXPECT_EQ(lines.front(), "1");
  EXPECT_THAT(lines.back(), EndsWith("周1"));
}

}  // namespace
}  // namespace zelvik
