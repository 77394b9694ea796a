// Turns a stream of bytes, arriving in pieces of any size, into lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zelvik {

/// A line ends at "\n"; a "\r" before it is dropped; bytes that are not UTF-8 become U+FFFD.
class LineSplitter {
 public:
  explicit LineSplitter(std::function<void(std::string line)> on_line) : on_line_{std::move(on_line)} {}

  void feed(std::string_view bytes);
  /// Hands over a last line that had no line end.
  void finish();

 private:
  void deliver();

  std::function<void(std::string)> on_line_;
  std::string pending_;
};

}  // namespace zelvik
