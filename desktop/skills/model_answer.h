// Reading what the model service answers: an event stream, or one JSON document.
#pragma once

#include "base/json.h"
#include "base/line_splitter.h"

namespace zelvik::skills {

/// Gathers a body that arrives in pieces of any size, and counts the characters written so far.
class StreamedAnswer {
 public:
  StreamedAnswer() = default;
  StreamedAnswer(const StreamedAnswer&) = delete;

  void scan_stream_chunk(std::string_view piece);

  std::uint64_t chars() const { return chars_; }
  std::string body() const;
  /// The model's text. Fails on an error in the body, and when the stream ended before the text did.
  std::string text() const;

 private:
  void scan_line(std::string_view line);

  std::string body_;
  std::uint64_t chars_ = 0;
  bool completed_ = false;
  LineSplitter lines_{[this](const std::string& line) { scan_line(line); }};
};

/// What stands between `<tag>` and `</tag>`, trimmed; empty when either is missing.
std::string_view extract_tagged(std::string_view text, std::string_view tag);

}  // namespace zelvik::skills
