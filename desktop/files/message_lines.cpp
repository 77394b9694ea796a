#include "desktop/files/message_lines.h"

#include <algorithm>
#include <cstring>

#include "desktop/files/find_bytes.h"

namespace zelvik::files {
namespace {

constexpr std::string_view completed_item = R"("item_completed")";
constexpr std::string_view user_type = R"("UserMessage")";
constexpr std::string_view agent_type = R"("AgentMessage")";
constexpr std::string_view type_ending = R"(Message")";
constexpr std::size_t none = std::string_view::npos;

/// The position just after the first message type in the text.
std::size_t find_message_type(std::string_view text) {
  for (std::size_t end = 0;;) {
    const std::size_t found = find_bytes(text.substr(end), type_ending);
    if (found == none) return none;
    end += found + type_ending.size();
    const std::string_view passed = text.substr(0, end);
    if (passed.ends_with(user_type) || passed.ends_with(agent_type)) return end;
  }
}

}  // namespace

void MessageLines::read(const fs::path& log) {
  platform::File file{log, platform::File::Mode::read};
  std::uint64_t block_start = 0;  // Always the start of a line.
  std::size_t carried = 0;
  for (;;) {
    const std::string_view block{block_.data(), carried + file.read(std::span{block_}.subspan(carried))};
    if (block.size() < block_size) return visit_messages(block);

    if (block.find('\n') == none) {
      block_start = pass_long_line(file, block_start);
      file.seek(block_start);
      carried = 0;
    } else {
      const std::size_t whole_lines = find_last_byte(block, '\n') + 1;
      visit_messages(block.substr(0, whole_lines));
      // The unfinished line moves to the front; `std::ranges::copy` did that a byte at a time.
      std::memmove(block_.data(), block.data() + whole_lines, block.size() - whole_lines);
      block_start += whole_lines;
      carried = block_size - whole_lines;
    }
  }
}

void MessageLines::visit_messages(std::string_view lines) {
  for (std::size_t type_end; (type_end = find_message_type(lines)) != none;) {
    const std::size_t start = find_last_byte(lines.substr(0, type_end), '\n') + 1;
    const std::size_t end = std::min(lines.find('\n', type_end), lines.size());
    const std::string_view line = lines.substr(start, end - start);
    if (find_bytes(line, completed_item) != none) visit_(line);
    lines.remove_prefix(end);
  }
}

/// The block is full with the beginning of the line at `start`. Scans on to the line's end, reads the
/// line whole only if it names a message type, and answers where it ends.
std::uint64_t MessageLines::pass_long_line(platform::File& file, std::uint64_t start) {
  constexpr std::size_t overlap = agent_type.size();  // A word may lie across two blocks.
  std::string_view piece = block_;
  std::uint64_t end = start;
  bool names_message = false;
  for (;;) {
    piece = piece.substr(0, piece.find('\n'));
    names_message = names_message || find_message_type(piece) != none;
    end += piece.size();
    if (piece.size() < block_size) break;
    end -= overlap;
    file.seek(end);
    piece = {block_.data(), file.read(block_)};
  }
  if (names_message) {
    std::string line(end - start, '\0');
    file.seek(start);
    line.resize(file.read(line));
    visit_messages(line);
  }
  return end;
}

}  // namespace zelvik::files
