// A substring search that keeps up with the disk cache. The standard one stops at every occurrence of
// the first byte, which in JSON is every few bytes.
#pragma once

#include <string_view>

namespace zelvik::files {

/// As `text.find(part)`.
std::size_t find_bytes(std::string_view text, std::string_view part);

/// As `text.rfind(byte)`, which goes a byte at a time.
std::size_t find_last_byte(std::string_view text, char byte);

}  // namespace zelvik::files
