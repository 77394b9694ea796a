// Rule-set files that the core would read, for the tests of both programs.
#pragma once

#include <string>

namespace zelvik::ipc {

/// A binary rule set without rules: "SRS", its version, and a zlib stream of the rule count 0. Every
/// supported line of the core reads versions 1 to 3, so these tell copies apart.
inline std::string empty_binary_rule_set(char version = 1) {
  return std::string{"SRS"} + version + std::string{"\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9};
}

}  // namespace zelvik::ipc
