#include "desktop/files/query.h"

#include <utf8proc.h>

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "desktop/files/find_bytes.h"

namespace zelvik::files {
namespace {

constexpr std::size_t chars_before_match = 24;
constexpr std::size_t chars_after_match = 64;
constexpr std::string_view ellipsis = "…";

/// One space for each run of white space, and none at the ends.
std::u32string squash_whitespace(std::string_view text) {
  std::u32string squashed;
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    if (!is_space(character)) {
      squashed += character;
    } else if (!squashed.empty() && squashed.back() != U' ') {
      squashed += U' ';
    }
  }
  if (squashed.ends_with(U' ')) squashed.pop_back();
  return squashed;
}

char32_t fold_char(char32_t character) { return utf8proc_tolower(static_cast<utf8proc_int32_t>(character)); }

/// Keeps the length, so that a position in the result is one in the text.
std::u32string fold_case(std::u32string text) {
  std::ranges::transform(text, text.begin(), fold_char);
  return text;
}

std::string to_text(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) append_char(text, character);
  return text;
}

/// Whether a byte begins a character that is neither ASCII nor within U+3000 to U+9FFF, the block of
/// Chinese text, which has no case.
bool begins_foreign_char(unsigned char byte) { return byte >= 0xc0 && (byte < 0xe3 || byte > 0xe9); }

/// The same folding as fold_case, on UTF-8, decoding only the few characters that need it.
std::string fold_utf8(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  while (!text.empty()) {
    const std::size_t plain = std::ranges::find_if(text, begins_foreign_char) - text.begin();
    folded += text.substr(0, plain);
    text.remove_prefix(plain);
    if (!text.empty()) append_char(folded, fold_char(pop_char(text)));
  }
  for (char& byte : folded) byte += byte >= 'A' && byte <= 'Z' ? 'a' - 'A' : 0;
  return folded;
}

/// White space may stand for other white space, and JSON may write the rest with a backslash.
bool is_literal_in_json(char32_t character) {
  return character > U' ' && character != U'"' && character != U'\\' && character != U'/';
}

std::vector<std::string> literals_of(std::u32string text) {
  std::ranges::replace_if(text, std::not_fn(is_literal_in_json), U' ');
  const std::string spaced = to_text(text);
  const std::vector<std::string_view> words = split_words(spaced);
  return {words.begin(), words.end()};
}

}  // namespace

Query::Query(std::string_view text)
    : folded_{fold_case(squash_whitespace(text))}, literals_{literals_of(folded_)} {}

std::optional<Snippet> Query::find_in(std::string_view text) const {
  const std::u32string squashed = squash_whitespace(text);
  const std::size_t match = fold_case(squashed).find(folded_);
  if (match == squashed.npos) return std::nullopt;

  const std::size_t begin = match - std::min(match, chars_before_match);
  const std::size_t end = std::min(match + length() + chars_after_match, squashed.size());
  Snippet snippet{to_text(std::u32string_view{squashed}.substr(begin, end - begin)), match - begin};
  if (begin > 0) {
    snippet.text.insert(0, ellipsis);
    ++snippet.start;
  }
  if (end < squashed.size()) snippet.text += ellipsis;
  return snippet;
}

bool Query::may_match_json(std::string_view json) const {
  if (find_bytes(json, "\\u") != json.npos) return true;  // Any character may be written by its number.
  const std::string folded = fold_utf8(json);
  return std::ranges::all_of(
      literals_, [&](const std::string& literal) { return find_bytes(folded, literal) != folded.npos; });
}

}  // namespace zelvik::files
