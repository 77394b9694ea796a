// What each fuzzed reader provides.
#pragma once

#include <string_view>

namespace zelvik {

/// May refuse the input with an Error. Any other exception is a finding, as a crash is.
void fuzz(std::string_view input);

/// Ends the run with a finding unless `holds`.
void require(bool holds, const char* rule);

}  // namespace zelvik
