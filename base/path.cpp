#include "base/path.h"

#include <algorithm>
#include <vector>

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

namespace {

/// "C:", which in a device path is the drive itself: the volume, not a folder on it.
bool is_drive(std::string_view part) {
  return part.size() == 2 && is_ascii_letter(part[0]) && part[1] == ':';
}

/// Windows drops the dots and spaces that end a name, so ". ", "..." and ".. " may be read as "." or
/// "..", or as names; which one depends on where they stand. They are no names that anyone gives.
bool is_unclear(std::string_view part) {
  return part != "." && part != ".." && !part.empty() && part.find_first_not_of(". ") == part.npos;
}

/// The parts after the device prefix, with "." dropped and each ".." taking the part before it away,
/// as Windows resolves them; nothing when that cannot be told for sure.
std::optional<std::vector<std::string_view>> resolved(std::string_view rest) {
  std::vector<std::string_view> parts;
  for (const std::string_view part : split(rest, '\\')) {
    if (is_unclear(part)) return std::nullopt;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  return parts;
}

/// What follows "\\.\", "\\?\" or "\??\" names a place on a drive: "C:\", or "C:\" and more. Windows
/// resolves ".." in some of these forms and hands it on as a name in others, so the drive must lead
/// the path read either way.
bool is_on_a_drive(std::string_view rest) {
  const auto parts = resolved(rest);
  if (!parts || parts->empty() || !is_drive(parts->front()) || !is_drive(rest.substr(0, 2))) return false;
  if (rest.size() > 2 && rest[2] != '\\') return false;
  if (parts->size() > 1) return !is_device_name(parts->back());
  return rest.size() > 2 && rest.find_first_not_of('\\', 2) == rest.npos;
}

/// The name at the end of a path without a prefix, as the device names are looked for in it.
std::string_view last_name(std::string_view path) {
  if (path.size() >= 2 && is_drive(path.substr(0, 2))) path.remove_prefix(2);
  path = trim_end(path, "\\");
  return path.substr(path.find_last_of('\\') + 1);
}

/// The path with either separator as "\\", and without the spaces that lead it.
std::string with_backslashes(std::string_view text) {
  std::string path{text.substr(std::min(text.find_first_not_of(' '), text.size()))};
  std::ranges::replace(path, '/', '\\');
  return path;
}

/// What follows the prefix of a device path; nothing for any other path.
std::optional<std::string_view> after_device_prefix(std::string_view path) {
  // "\??\" is the kernel's own spelling of "\\?\", and Windows passes it through.
  const bool device_form = path.starts_with("\\??\\") ||
                           (path.starts_with("\\\\") && path.size() >= 3 &&
                            (path[2] == '.' || path[2] == '?') && (path.size() == 3 || path[3] == '\\'));
  if (!device_form) return std::nullopt;
  return path.substr(std::min<std::size_t>(path.size(), 4));
}

}  // namespace

bool is_device_name(std::string_view name) {
  const std::string stem = to_lower_ascii(trim_end(name.substr(0, name.find_first_of(".:")), " "));
  const bool numbered = stem.starts_with("com") || stem.starts_with("lpt");
  const std::string_view number = numbered ? std::string_view{stem}.substr(3) : "";
  const bool port =
      (number.size() == 1 && is_ascii_digit(number[0])) || number == "¹" || number == "²" || number == "³";
  return port || stem == "con" || stem == "prn" || stem == "aux" || stem == "nul" || stem == "conin$" ||
         stem == "conout$";
}

bool is_network_path(std::string_view text) {
  const std::string path = with_backslashes(text);
  if (const auto rest = after_device_prefix(path)) return !is_on_a_drive(*rest);
  if (path.starts_with("\\\\")) return true;
  return is_device_name(last_name(path));
}

std::vector<char> drive_letters(std::string_view text) {
  const std::string path = with_backslashes(text);
  const auto rest = after_device_prefix(path);
  if (rest && !is_on_a_drive(*rest)) return {};
  std::vector<std::string_view> names{rest.value_or(path)};
  if (rest) names.push_back(resolved(*rest)->front());
  std::vector<char> letters;
  for (const std::string_view name : names) {
    if (name.size() < 2 || !is_drive(name.substr(0, 2))) continue;
    const char letter = name[0] >= 'a' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
    if (!std::ranges::count(letters, letter)) letters.push_back(letter);
  }
  return letters;
}

}  // namespace zelvik
