// Three-part version numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvik {

/// Major, minor and patch; compares in that order.
using Version = std::array<std::uint64_t, 3>;

/// Reads "1.2.3", ignoring surrounding white space and everything from the first "-".
std::optional<Version> parse_version(std::string_view text);

}  // namespace zelvik
