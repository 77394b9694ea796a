/*
 * Checks ids and turns names from outside into short, visible, single-line text. Both cleaning
 * functions share the same steps and differ only in what replaces an empty result.
 */
#include "desktop/remote/names.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/environment.h"

namespace zelvik::remote {
namespace {

constexpr std::size_t max_name_length = 40;
constexpr char unnamed_phone[] = "手机";

constexpr std::pair<char32_t, char32_t> invisible_ranges[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
    {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool is_invisible(char32_t character) {
  // U+202E, which reverses the text after it, falls into 0x2028 to 0x202E and is therefore
  // dropped.
  return is_control(character) || std::ranges::any_of(invisible_ranges, [&](const auto& range) {
           return character >= range.first && character <= range.second;
         });
}

}  // namespace

bool is_phone_id(std::string_view text) {
  return text.size() >= 16 && text.size() <= 64 && text.find_first_not_of("0123456789abcdef") == text.npos;
}

std::string default_desktop_name() {
  const std::string variable = platform::get_env("COMPUTERNAME").value_or("");
  // A view into `variable`, which must outlive it.
  const std::string_view name = trim(variable);
  return std::string{!name.empty() && is_utf8(name) ? name : "我的电脑"};
}

std::string clean_display_name(std::string_view text) {
  std::string visible;
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    if (!is_invisible(character)) append_char(visible, character);
  }
  // Splitting comes after the removal, so a name made only of invisible characters and spaces ends
  // up empty, and runs of spaces shrink to one.
  const std::string line = join(split_words(visible), " ");
  return line.empty() ? unnamed_phone : std::string{first_chars(line, max_name_length)};
}

std::string clean_desktop_name(std::string_view text) {
  const std::string name = clean_display_name(text);
  // The placeholder stands for an empty name here, so a desktop that is literally called "手机" gets
  // the computer's name too.
  return name == unnamed_phone ? default_desktop_name() : name;
}

}  // namespace zelvik::remote
