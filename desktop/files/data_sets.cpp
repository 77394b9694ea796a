/*
 * Scans text for the data path and collects the set names that follow it, decoded and without
 * repeats. "/_api/data/notes?limit=5" yields "notes", because the scan stops at "?".
 */
#include "desktop/files/data_sets.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/text.h"

namespace zelvik::files {
namespace {

constexpr std::string_view data_path = "/_api/data/";
constexpr std::size_t max_written_chars = 200;
constexpr std::size_t max_name_chars = 40;

bool is_name_char(char32_t character) {
  return is_alphabetic(character) || is_numeric(character) || character == U'-' || character == U'_';
}

bool is_written_char(char32_t character) { return character == U'%' || is_name_char(character); }

// pop_char() shortens `next` before the character is judged, and `rest` follows only when it was
// accepted, so the first refused character stays out.
std::string_view leading(std::string_view text, bool (*accepts)(char32_t)) {
  std::string_view rest = text;
  for (std::string_view next = rest; !next.empty() && accepts(pop_char(next));) rest = next;
  return text.substr(0, text.size() - rest.size());
}

bool is_set_name(std::string_view name) {
  return !name.empty() && leading(name, is_name_char) == name && char_count(name) <= max_name_chars;
}

}  // namespace

void collect_data_sets(std::string_view text, std::vector<std::string>& sets) {
  if (!is_utf8(text)) return;
  for (std::size_t found; (found = text.find(data_path)) != text.npos;) {
    // Dropping the match moves the search forward; otherwise it would find the same place forever.
    text.remove_prefix(found + data_path.size());
    const std::string name = percent_decode(leading(first_chars(text, max_written_chars), is_written_char));
    // Checked after decoding, since "a%2Fb" passes as written but becomes "a/b", which is no name.
    if (is_set_name(name) && !std::ranges::count(sets, name)) sets.push_back(name);
  }
}

}  // namespace zelvik::files
