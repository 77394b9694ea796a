#include "base/path.h"

namespace zelvik {

fs::path path_from_utf8(std::string_view text) { return std::u8string{text.begin(), text.end()}; }

std::string to_utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace zelvik
