// A failure as the screens tell it: what went wrong in words, with the system's own text behind it.
#pragma once

#include <exception>
#include <string>

namespace zelvik {

struct Trouble {
  std::string text;
  /// The library's or the system's own text behind `text`, for a detail and the log; may be empty.
  std::string cause;

  /// Both, as the log keeps them.
  std::string whole() const { return cause.empty() ? text : text + ": " + cause; }
  bool operator==(const Trouble&) const = default;
};

/// An Error gives its outermost text and the causes behind it; any other exception was not foreseen.
Trouble trouble_of(const std::exception& error);

}  // namespace zelvik
