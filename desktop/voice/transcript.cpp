#include "desktop/voice/transcript.h"

#include "base/text.h"

namespace zelvik::voice {
namespace {

constexpr std::u32string_view punctuation = UR"(!"#$%&'()*+,-./:;<=>?@[\]^_`{|}~。，、？！；：…)";

/// The model answers a cough or a click with a lone full stop.
std::string_view drop_punctuation_only(std::string_view piece) {
  for (std::string_view rest = piece; !rest.empty();) {
    const char32_t character = pop_char(rest);
    if (!is_space(character) && punctuation.find(character) == punctuation.npos) return trim(piece);
  }
  return {};
}

/// The model ends every piece with one, also in the middle of a sentence.
std::string_view without_full_stop(std::string_view piece) {
  for (const std::string_view stop : {"。", "."}) {
    if (piece.ends_with(stop)) return piece.substr(0, piece.size() - stop.size());
  }
  return piece;
}

/// Latin words are kept apart by a space; Chinese needs none.
std::string voice_separator(std::string text, std::string_view piece) {
  const bool ends_latin =
      !text.empty() && (is_ascii_alnum(text.back()) || contains(".,!?;:", {&text.back(), 1}));
  if (ends_latin && !piece.empty() && is_ascii_alnum(piece.front())) text += ' ';
  return text.append(piece);
}

}  // namespace

void Transcript::commit(std::string_view piece) {
  committed_ = voice_separator(committed_, drop_punctuation_only(piece));
  tentative_.clear();
}

void Transcript::guess(std::string_view piece) {
  tentative_ = without_full_stop(drop_punctuation_only(piece));
}

std::string Transcript::text() const { return voice_separator(committed_, tentative_); }

}  // namespace zelvik::voice
