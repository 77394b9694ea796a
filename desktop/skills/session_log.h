// Finding the skills that one of the agent's session logs shows in use.
#pragma once

#include <set>

#include "base/path.h"

namespace zelvik::skills {

/// Those that were sent with a message, and those whose instructions the agent went to read.
/// A log that cannot be read to its end gives what was found until then.
std::set<std::string> skills_in_log(const fs::path& log);

}  // namespace zelvik::skills
