// What the agent is told about the user and about this computer.
#pragma once

#include <string>

#include "desktop/state/settings.h"

namespace zelvik::assistant {

std::string assistant_instructions(const ComputerConfig& computer);

}  // namespace zelvik::assistant
