#include "base/path.h"

#include <algorithm>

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

std::optional<std::string> last_component(const fs::path& path) {
  fs::path last;
  for (const fs::path& part : path.relative_path()) {
    if (!part.empty() && part != ".") last = part;
  }
  if (last.empty() || last == "..") return std::nullopt;
  return to_utf8_lossy(to_utf8(last));
}

/// The first seven characters, which tell the prefixes apart, with "/" for "\\" as Windows reads them.
std::string start_of(std::string_view path) {
  std::string start{path.substr(0, 7)};
  std::ranges::replace(start, '\\', '/');
  return start;
}

/// After a four-character prefix such as "\\?\": a drive letter and its colon.
bool names_drive(std::string_view start) {
  return start.size() >= 6 && is_ascii_letter(start[4]) && start[5] == ':';
}

bool is_network_path(std::string_view path) {
  const std::string start = start_of(path);
  // "\??\" is the kernel's own spelling of "\\?\", and Windows passes it through.
  if (!start.starts_with("//") && !start.starts_with("/?\?/")) return false;
  const bool device_form = start.starts_with("//?/") || start.starts_with("//./");
  return !(device_form && names_drive(start) && (start.size() == 6 || start[6] == '/'));
}

bool is_device_path(std::string_view path) {
  const std::string start = start_of(path);
  if (start.starts_with("//./") || start == "//." || start == "//?") return true;
  if (!start.starts_with("//?/") && !start.starts_with("/?\?/")) return false;
  return !(names_drive(start) && start.size() == 7 && start[6] == '/');
}

}  // namespace zelvik
