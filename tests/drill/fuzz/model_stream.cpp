// A model service's answer, streamed or whole, cut into pieces where the input says.

#include "desktop/skills/model_answer.h"

#include "base/text.h"
#include "tests/drill/fuzz/fuzz.h"

void zelvik::fuzz(std::string_view input) {
  // The first byte chooses the size of the pieces, so that a line, a character or an event breaks anywhere.
  const std::size_t piece = input.empty() ? 1 : static_cast<unsigned char>(input.front()) % 64 + 1;
  skills::StreamedAnswer answer;
  for (std::string_view rest = input; !rest.empty(); rest.remove_prefix(std::min(piece, rest.size()))) {
    answer.scan_stream_chunk(rest.substr(0, piece));
  }
  require(is_utf8(answer.text()), "the text can be shown");
}
