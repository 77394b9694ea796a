// Picks the lines that may hold a message out of a session log. Nearly all of a log is tool output, so
// the log is scanned in blocks for the one word that matters, and never split into lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/open_file.h"

namespace zelvik::files {

class MessageLines {
 public:
  using Visitor = std::function<void(std::string_view line)>;

  /// Small enough to stay in the processor's cache between the read and the scan.
  static constexpr std::size_t block_size = 128 * 1024;

  explicit MessageLines(Visitor visit) : visit_{std::move(visit)} {}

  /// Visits each line that names a completed item and a message type. Of the other lines, however
  /// long, no more than a block is ever in memory.
  void read(const fs::path& log);

 private:
  void visit_messages(std::string_view lines);
  std::uint64_t pass_long_line(platform::File& file, std::uint64_t start);

  Visitor visit_;
  std::string block_ = std::string(block_size, '\0');
};

}  // namespace zelvik::files
