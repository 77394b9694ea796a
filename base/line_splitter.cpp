/*
 * Gathers bytes in pending_ until a "\n" comes and converts whole lines, so neither "\r\n" nor a
 * UTF-8 character is damaged when split between two calls.
 */
#include "base/line_splitter.h"

#include <utility>

#include "base/text.h"

namespace zelvik {

void LineSplitter::feed(std::string_view bytes) {
  for (std::size_t end = 0; (end = bytes.find('\n')) != bytes.npos; bytes.remove_prefix(end + 1)) {
    pending_.append(bytes.substr(0, end));
    deliver();
  }
  pending_.append(bytes);
}

void LineSplitter::finish() {
  if (!pending_.empty()) deliver();
}

void LineSplitter::deliver() {
  if (pending_.ends_with('\r')) pending_.pop_back();
  on_line_(to_utf8_lossy(std::exchange(pending_, {})));
}

}  // namespace zelvik
