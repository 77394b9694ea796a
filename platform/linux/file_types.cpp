#include "platform/file_types.h"

namespace zelvik::platform {

bool system_calls_dangerous(std::string_view) { return false; }

}  // namespace zelvik::platform
