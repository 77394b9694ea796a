/*
 * Parses a version strictly: exactly three parts, each wholly a number that fits 64 bits.
 */
#include "base/version.h"

#include "base/text.h"

namespace zelvik {

std::optional<Version> parse_version(std::string_view text) {
  // The suffix goes first, so the dots in "1.2.3-rc.1" add no parts.
  const auto parts = split(split(trim(text), '-').front(), '.');
  Version version{};
  if (parts.size() != version.size()) return std::nullopt;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const auto number = parse_integer<std::uint64_t>(parts[index]);
    if (!number) return std::nullopt;
    version[index] = *number;
  }
  return version;
}

}  // namespace zelvik
