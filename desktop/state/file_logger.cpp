/*
 * Formats each log record once and sends it to two places: app.log with the date in front, and the
 * ring without it. The ring is fed even when the file could not be opened or a write fails.
 */
#include "desktop/state/file_logger.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/log.h"
#include "platform/open_file.h"

namespace zelvik {
namespace {

constexpr std::uintmax_t max_log_size = 5 * 1024 * 1024;

const char* level_name(log::Level level) {
  if (level == log::Level::error) return "ERROR";
  return level == log::Level::warn ? "WARN" : "INFO";
}

}  // namespace

void RecentLog::push_log_line(std::string line) {
  const auto lines = lines_.lock();
  // Dropping before adding keeps the size at `capacity` at most.
  if (lines->size() >= capacity) lines->pop_front();
  lines->push_back(std::move(line));
}

std::vector<std::string> RecentLog::lines() const {
  const auto lines = lines_.lock();
  return {lines->begin(), lines->end()};
}

void install_file_logger(const fs::path& data_dir, RecentLog& recent_log) {
  const fs::path path = data_dir / "app.log";
  attempt([&] {
    // Exactly 5 MiB stays. An earlier app.log.1 is replaced, so one old log is kept. This comes
    // before the file is opened for appending below.
    if (fs::file_size(path) > max_log_size) platform::replace_file(path, data_dir / "app.log.1");
  });

  std::shared_ptr<platform::File> file;
  attempt([&] { file = std::make_shared<platform::File>(path, platform::File::Mode::append); });

  // The sink shares ownership of the file but only refers to `recent_log`, which therefore has to
  // live until the sink is replaced.
  log::set_sink([file, &recent_log](log::Level level, std::string_view message) {
    const std::uint64_t now = system_clock().unix_seconds();
    std::string line =
        fmt::format("{} {:<5} {}", local_time_text("%H:%M:%S", now), level_name(level), message);
    if (file) attempt([&] { file->write(fmt::format("{} {}\n", local_time_text("%Y-%m-%d", now), line)); });
    recent_log.push_log_line(std::move(line));
  });
}

}  // namespace zelvik
