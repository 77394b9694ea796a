// The colour codes that programs write for a terminal.
#pragma once

#include <algorithm>
#include <string>

namespace zelvik {

inline std::string without_ansi_colours(std::string text) {
  for (std::size_t at = 0; (at = text.find("\x1b[", at)) != text.npos;) {
    const std::size_t last = std::min(text.find_first_not_of("0123456789;", at + 2), text.size());
    text.erase(at, last - at + 1);
  }
  return text;
}

}  // namespace zelvik
