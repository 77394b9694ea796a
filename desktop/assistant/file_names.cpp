#include "desktop/assistant/file_names.h"

#include "base/path.h"
#include "base/text.h"

namespace zelvik::assistant {
namespace {

constexpr std::size_t max_name_chars = 120;
constexpr std::size_t max_extension_chars = 10;

std::string without_forbidden_characters(std::string_view name) {
  constexpr std::u32string_view forbidden = U"<>:\"|?*/\\";
  std::string kept;
  while (!name.empty()) {
    const char32_t character = pop_char(name);
    if (!is_control(character) && forbidden.find(character) == forbidden.npos) append_char(kept, character);
  }
  return kept;
}

std::string shortened(std::string_view name) {
  if (char_count(name) <= max_name_chars) return std::string{name};
  const std::size_t dot = name.rfind('.');
  const bool keeps_extension = dot != name.npos && char_count(name.substr(dot + 1)) <= max_extension_chars;
  const std::string_view ending = keeps_extension ? name.substr(dot) : "";
  return std::string{first_chars(name, max_name_chars - char_count(ending))}.append(ending);
}

std::string without_device_name(const std::string& name) { return is_device_name(name) ? "_" + name : name; }

}  // namespace

std::string attachment_name(std::string_view given) {
  const std::string allowed = without_forbidden_characters(given.substr(given.find_last_of("/\\") + 1));
  const std::string name = shortened(trim(trim_end(trim(allowed), ".")));
  return name.empty() || name.starts_with('.') ? "粘贴的文件" : without_device_name(name);
}

std::string download_name(std::string_view suggested) {
  std::string name{trim(without_forbidden_characters(suggested))};
  name.erase(0, name.find_first_not_of('.'));
  if (name.empty()) name = "Zelvik";
  return without_device_name(contains(name, ".") ? name : name + ".png");
}

}  // namespace zelvik::assistant
