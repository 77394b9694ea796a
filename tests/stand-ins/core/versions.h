// What the stand-in core refuses, or warns about, as a core of the version that it plays.
#pragma once

#include <string_view>

#include "base/json.h"

namespace zelvik::stand_in {

/// Fails as that core fails at its start, and writes its warnings to standard error. `version` is
/// "1.12.24", "1.13.2" and the like; a line after 1.13 reads as 1.13 does.
void check_as_version(const Json& document, std::string_view version);

/// The newest rule-set format that the core of that version reads.
int newest_rule_set_version(std::string_view version);

}  // namespace zelvik::stand_in
