/*
 * Decodes, classifies and reshapes UTF-8 text, with utf8proc supplying the decoder and the
 * character properties. Walks over characters go through pop_char, which consumes at least one
 * byte each time, so they end on malformed input too. Functions that rebuild a text write
 * characters back with append_char, which turns a stray byte into U+FFFD; functions that answer
 * views point into the caller's bytes, which must outlive them. The ASCII helpers and the
 * splitting at a separator work on bytes instead, which UTF-8 allows because no byte of a longer
 * character is below 0x80.
 */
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
  // The text must not be empty, since front() is read unchecked. The cast matters where char is
  // signed: there a byte such as 0xE5 is negative and would pass as ASCII.
  if (static_cast<unsigned char>(text.front()) < 0x80) {
    character = static_cast<char32_t>(text.front());
    return 1;
  }
  utf8proc_int32_t value = 0;
  const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                       static_cast<utf8proc_ssize_t>(text.size()), &value);
  // utf8proc answers a negative length for malformed bytes. The character then becomes U+FFFD
  // while the length 0 tells is_utf8 apart from a genuine U+FFFD, which is three bytes long.
  character = length > 0 ? static_cast<char32_t>(value) : replacement_character;
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

/// Unicode's default-ignorable characters, the marks of bidirectional text among them, the tag characters
/// and the variation selectors; with them the interlinear annotation marks, which hide the text between.
constexpr CharRange draws_nothing[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

constexpr char32_t zero_width_non_joiner = 0x200C;
constexpr char32_t zero_width_joiner = 0x200D;
constexpr char32_t emoji_presentation = 0xFE0F;
constexpr char32_t combining_keycap = 0x20E3;

bool is_pictographic(char32_t c) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass ==
         UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

// A tone stands between an emoji and its joiner, as in U+1F3C3 U+1F3FD U+200D U+2640, so the
// joiner rule has to accept it as the previous character.
bool is_skin_tone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

bool is_letter_or_mark(char32_t c) {
  // Relies on the order of utf8proc's enum, where the letters LU to LO are directly followed by
  // the marks MN, MC and ME. Marks count because a joiner in Indic text often follows a virama, as
  // in U+0915 U+094D U+200D U+0937.
  const utf8proc_category_t category = category_of(c);
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_ME;
}

/// Han, kana and Hangul, which join no letters.
bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool is_mongolian_letter(char32_t c) { return (c >= 0x1820 && c <= 0x1878) || (c >= 0x1880 && c <= 0x18AA); }

/// The few places where such a character is part of what is drawn, each taken once: a joiner inside
/// an emoji sequence or between the letters of a script that joins them (Persian, the Indic scripts),
/// the emoji form after an emoji or in a keycap, and the Mongolian variation marks after a Mongolian
/// letter. A joiner between Latin letters, or a run of marks, carries nothing that a reader sees.
bool is_needed_where_it_stands(char32_t previous, char32_t character, char32_t next) {
  const auto joins = [](char32_t c) {
    return is_pictographic(c) || (c >= 0x80 && is_letter_or_mark(c) && !is_cjk(c));
  };
  switch (character) {
    case zero_width_non_joiner:
    case zero_width_joiner:
      // The emoji form may precede a joiner, as in U+2764 U+FE0F U+200D U+1F525, but it may not
      // follow one: what comes next must itself be a letter, mark or emoji. At the end of the text
      // next is 0, so a trailing joiner is dropped.
      return (joins(previous) || is_skin_tone(previous) || previous == emoji_presentation) && joins(next);
    case emoji_presentation:
      // In a keycap the order is digit, U+FE0F, U+20E3, so both neighbours are checked. "1" with
      // U+FE0F but without U+20E3 loses the mark.
      return is_pictographic(previous) ||
             (next == combining_keycap &&
              ((previous >= '0' && previous <= '9') || previous == '#' || previous == '*'));
    default: return character >= 0x180B && character <= 0x180F && is_mongolian_letter(previous);
  }
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool is_utf8(std::string_view bytes) {
  // An empty text counts as valid, as the loop never runs.
  for (char32_t character = 0; !bytes.empty();) {
    const std::size_t length = peek_char(bytes, character);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  // Valid text is copied as it is; only malformed text takes the slower path of decoding and
  // encoding each character.
  if (is_utf8(bytes)) return std::string{bytes};
  std::string text;
  while (!bytes.empty()) append_char(text, pop_char(bytes));
  return text;
}

char32_t pop_char(std::string_view& text) {
  char32_t character = 0;
  // A malformed byte has length 0 and is still removed as one byte. The two bytes E5 91, a cut-off
  // character, thus come out as two U+FFFD.
  text.remove_prefix(std::max<std::size_t>(peek_char(text, character), 1));
  return character;
}

void append_char(std::string& text, char32_t character) {
  // Four bytes are the longest UTF-8 form; utf8proc answers how many of them it wrote.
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
  // The prefix is what the walk has consumed. For "a😀周报" and 3 the text has 11 bytes and the rest
  // 3, so the first 8 are answered. A count beyond the end gives the whole text.
  return text.substr(0, text.size() - rest.size());
}

bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool hides_text(char32_t c) {
  // The table must stay sorted and free of overlaps: the search finds the first range that starts
  // after c, and only the one before it can hold c. For U+200C that is U+200B to U+200F, so the
  // answer is true. The check against begin covers characters below the first range.
  const auto after = std::ranges::upper_bound(draws_nothing, c, {}, &CharRange::first);
  return after != std::begin(draws_nothing) && c <= std::prev(after)->last;
}

std::string without_hidden_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  char32_t previous = 0;
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    std::string_view rest = text;
    // Looks ahead on a copy, so the next character is still handled in its own turn.
    const char32_t next = rest.empty() ? 0 : pop_char(rest);
    if (hides_text(character) && !is_needed_where_it_stands(previous, character, next)) continue;
    append_char(shown, character);
    // Only kept characters become the previous one. Of three joiners between two Devanagari
    // letters the first two are dropped, as a joiner follows them, and the third still sees the
    // letter before the run and stays. Of two U+FE0F after an emoji the second sees the first and
    // goes.
    previous = character;
  }
  return shown;
}

bool is_alphabetic(char32_t character) {
  const utf8proc_category_t category = category_of(character);
  if ((category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
      category == UTF8PROC_CATEGORY_NL) {
    return true;
  }
  // Other_Alphabetic is looked up as in hides_text, so that table needs the same sorted, separate
  // ranges.
  const auto after = std::ranges::upper_bound(other_alphabetic, character, {}, &CharRange::first);
  return after != std::begin(other_alphabetic) && character <= std::prev(after)->last;
}

bool is_numeric(char32_t character) {
  const utf8proc_category_t category = category_of(character);
  return category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO;
}

std::string single_spaced(std::string_view text) {
  std::string spaced;
  spaced.reserve(text.size());
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    if (!is_space(character) && !is_control(character)) {
      append_char(spaced, character);
    } else if (!spaced.empty() && !spaced.ends_with(' ')) {
      spaced += ' ';
    }
  }
  // At most one space can be left at the end, from a run that closed the text.
  return std::string{trim_end(spaced)};
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string_view trim_start(std::string_view text) {
  // The text moves up to rest only after the popped character proved to be a space, so the first
  // other character stays in it.
  for (std::string_view rest = text; !rest.empty() && is_space(pop_char(rest));) text = rest;
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation_byte(text[start])) --start;
    std::string_view last = text.substr(start);
    // The step back over continuation bytes may pass stray ones, so the character found must also
    // reach the end of the text. In " \xA0" it lands on the space, but a byte remains behind it,
    // and nothing is trimmed.
    if (!is_space(pop_char(last)) || !last.empty()) break;
    text = text.substr(0, start);
  }
  return text;
}

std::string_view trim_end(std::string_view text, std::string_view bytes) {
  // When every byte is to go, the search answers npos, and npos + 1 wraps to 0, which gives an
  // empty view.
  return text.substr(0, text.find_last_not_of(bytes) + 1);
}

std::string to_lower(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  while (!text.empty()) {
    // Each character maps to exactly one, whatever its context, though its length in bytes may
    // change.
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
  // What follows the last separator is a piece too, so the result is never empty; split_lines
  // relies on that when it calls back().
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  auto lines = split(text, '\n');
  // "a\r\n\nb\n" splits into "a\r", "", "b" and ""; only the last is dropped, so the empty line in
  // the middle stays. An empty text has no lines.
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
    // after trails rest by one character and so stops in front of the space that ends the word.
    // The first character is never a space here, so each round makes progress.
    for (std::string_view rest = text; !rest.empty() && !is_space(pop_char(rest));) after = rest;
    words.push_back(text.substr(0, text.size() - after.size()));
    text = after;
  }
  return words;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // An empty from would match everywhere without moving on, so the text is then answered
  // unchanged. Replaced text is not searched again: "aaa" with "aa" to "b" gives "ba".
  for (std::size_t at = 0; !from.empty() && (at = text.find(from)) != text.npos;) {
    replaced.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

}  // namespace zelvik
