// The desktop's log: app.log, and the ring of recent lines that the log page shows.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/guarded.h"
#include "base/path.h"

namespace zelvik {

class RecentLog {
 public:
  static constexpr std::size_t capacity = 1000;

  /// Drops the oldest line when the ring is full.
  void push_log_line(std::string line);
  /// Oldest first.
  std::vector<std::string> lines() const;

 private:
  Guarded<std::deque<std::string>> lines_;
};

/// Moves an app.log of more than 5 MiB to app.log.1, then sends every log record to the ring and to
/// app.log. A file that cannot be opened or written costs only the file's lines.
void install_file_logger(const fs::path& data_dir, RecentLog& recent_log);

}  // namespace zelvik
