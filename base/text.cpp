#include "base/text.h"

#include <utf8proc.h>

#include <algorithm>

#include "base/other_alphabetic.h"

namespace zelvik {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

utf8proc_category_t category_of(char32_t character) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(character));
}

/// Reads the first character and answers its length in bytes, or 0 when there is none.
std::size_t peek_char(std::string_view text, char32_t& character) {
  if (static_cast<unsigned char>(text.front()) < 0x80) {
    character = static_cast<char32_t>(text.front());
    return 1;
  }
  utf8proc_int32_t value = 0;
  const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                       static_cast<utf8proc_ssize_t>(text.size()), &value);
  character = length > 0 ? static_cast<char32_t>(value) : replacement_character;
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool is_utf8(std::string_view bytes) {
  for (char32_t character = 0; !bytes.empty();) {
    const std::size_t length = peek_char(bytes, character);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string{bytes};
  std::string text;
  while (!bytes.empty()) append_char(text, pop_char(bytes));
  return text;
}

char32_t pop_char(std::string_view& text) {
  char32_t character = 0;
  text.remove_prefix(std::max<std::size_t>(peek_char(text, character), 1));
  return character;
}

void append_char(std::string& text, char32_t character) {
  utf8proc_uint8_t bytes[4];
  text.append(bytes, bytes + utf8proc_encode_char(static_cast<utf8proc_int32_t>(character), bytes));
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count) pop_char(text);
  return count;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::string_view rest = text;
  for (; count > 0 && !rest.empty(); --count) pop_char(rest);
  return text.substr(0, text.size() - rest.size());
}

bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool hides_text(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0xE0000 && c <= 0xE007F);
}

std::string without_hidden_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    if (!hides_text(character)) append_char(shown, character);
  }
  return shown;
}

bool is_alphabetic(char32_t character) {
  const utf8proc_category_t category = category_of(character);
  if ((category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
      category == UTF8PROC_CATEGORY_NL) {
    return true;
  }
  const auto after = std::ranges::upper_bound(other_alphabetic, character, {}, &CharRange::first);
  return after != std::begin(other_alphabetic) && character <= std::prev(after)->last;
}

bool is_numeric(char32_t character) {
  const utf8proc_category_t category = category_of(character);
  return category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO;
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string_view trim_start(std::string_view text) {
  for (std::string_view rest = text; !rest.empty() && is_space(pop_char(rest));) text = rest;
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation_byte(text[start])) --start;
    std::string_view last = text.substr(start);
    if (!is_space(pop_char(last)) || !last.empty()) break;
    text = text.substr(0, start);
  }
  return text;
}

std::string_view trim_end(std::string_view text, std::string_view bytes) {
  return text.substr(0, text.find_last_not_of(bytes) + 1);
}

std::string to_lower(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  while (!text.empty()) {
    append_char(lower,
                static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(pop_char(text)))));
  }
  return lower;
}

std::string to_lower_ascii(std::string_view text) {
  std::string lower{text};
  std::ranges::transform(lower, lower.begin(), lower_ascii);
  return lower;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lower_ascii, lower_ascii);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; (at = text.find(separator)) != text.npos; text.remove_prefix(at + 1)) {
    pieces.push_back(text.substr(0, at));
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  auto lines = split(text, '\n');
  if (lines.back().empty()) lines.pop_back();
  for (auto& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!(text = trim_start(text)).empty()) {
    std::string_view after = text;
    for (std::string_view rest = text; !rest.empty() && !is_space(pop_char(rest));) after = rest;
    words.push_back(text.substr(0, text.size() - after.size()));
    text = after;
  }
  return words;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  for (std::size_t at = 0; !from.empty() && (at = text.find(from)) != text.npos;) {
    replaced.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

}  // namespace zelvik
