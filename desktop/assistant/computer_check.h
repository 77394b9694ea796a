// The desktop tool server's diagnosis of itself.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "desktop/assistant/places.h"

namespace zelvik::assistant {

/// Starts the server once and calls its "doctor" tool. Answers the tool's report, or its text when that
/// is not JSON. The server has ended when this returns.
Json check_computer_use(const Places& places, Duration limit);

inline Json assistant_check_computer_use(const Places& places) { return check_computer_use(places, 25s); }

}  // namespace zelvik::assistant
