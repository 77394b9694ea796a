#include "base/path.h"

#include "base/text.h"

namespace zelvik {
namespace {

// A Windows path is UTF-16, and the standard library throws where it cannot convert one.
constexpr bool paths_are_bytes = std::is_same_v<fs::path::value_type, char>;

constexpr char16_t replacement_character = 0xFFFD;
constexpr bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

fs::path without_lone_surrogates(const fs::path& path) {
  fs::path::string_type units = path.native();
  for (auto unit = units.begin(); unit != units.end(); ++unit) {
    if (is_high_surrogate(*unit) && unit + 1 != units.end() && is_low_surrogate(unit[1])) {
      ++unit;
    } else if (is_high_surrogate(*unit) || is_low_surrogate(*unit)) {
      *unit = static_cast<fs::path::value_type>(replacement_character);
    }
  }
  return units;
}

}  // namespace

fs::path path_from_utf8(std::string_view text) {
  const std::string convertible = paths_are_bytes ? std::string{text} : to_utf8_lossy(text);
  return std::u8string{convertible.begin(), convertible.end()};
}

std::string to_utf8(const fs::path& path) {
  const std::u8string text = paths_are_bytes ? path.u8string() : without_lone_surrogates(path).u8string();
  return {text.begin(), text.end()};
}

}  // namespace zelvik
