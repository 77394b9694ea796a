// Text is UTF-8 in a std::string, and so are raw bytes. A "character" is a Unicode scalar value.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvik {

bool is_utf8(std::string_view bytes);
/// Replaces each byte that is not part of a UTF-8 character by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

/// Removes the first character from a text that is not empty and answers it; U+FFFD for a stray byte.
char32_t pop_char(std::string_view& text);
void append_char(std::string& text, char32_t character);
std::size_t char_count(std::string_view text);
std::string_view first_chars(std::string_view text, std::size_t count);

/// Unicode White_Space.
bool is_space(char32_t character);
/// U+0000 to U+001F and U+007F to U+009F.
bool is_control(char32_t character);
/// A character that draws nothing and yet is read, or that changes the order in which the text around it
/// is drawn: Unicode's default-ignorable characters (the joiners, the marks and controls of bidirectional
/// text, the variation selectors, the fillers, the tag characters), and the interlinear annotation marks.
bool hides_text(char32_t character);
/// The text without such characters, so that what a person is shown is all that is there, in the order
/// in which it is read. Only where a script or an emoji needs one to be drawn as meant is it kept: a
/// joiner between joining letters or inside an emoji sequence, the emoji form after an emoji or in a
/// keycap, a Mongolian variation mark after a Mongolian letter.
std::string without_hidden_text(std::string_view text);
/// Unicode Alphabetic: the letters, the letter numbers and Other_Alphabetic, which holds the vowel
/// signs of Indic and South-East Asian scripts, though not their viramas and tone marks.
bool is_alphabetic(char32_t character);
/// The general category Number: Nd, Nl and No.
bool is_numeric(char32_t character);
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_alnum(char c) { return is_ascii_digit(c) || is_ascii_letter(c); }

/// Each run of white space and control characters as one space, without any at either end.
std::string single_spaced(std::string_view text);

/// The trims answer a view into their argument.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
/// Removes every trailing byte that is one of `bytes`: `trim_end(url, "/")`.
std::string_view trim_end(std::string_view text, std::string_view bytes);

std::string to_lower(std::string_view text);
std::string to_lower_ascii(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
constexpr bool contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

/// Keeps empty pieces; an empty text is one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator);
/// Splits at "\n" and drops a "\r" before it. A final line end starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);
/// The runs between white space.
std::vector<std::string_view> split_words(std::string_view text);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

template <class Texts>
std::string join(const Texts& texts, std::string_view separator) {
  std::string joined;
  std::string_view before;
  for (const auto& text : texts) {
    joined.append(before).append(text);
    before = separator;
  }
  return joined;
}

/// The whole text as a number that fits the type, or nothing.
template <class Integer>
std::optional<Integer> parse_integer(std::string_view text, int base = 10) {
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zelvik
