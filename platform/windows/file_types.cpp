#include "platform/file_types.h"

#include "platform/windows/win32.h"

#include <shlwapi.h>

namespace zelvik::platform {

bool system_calls_dangerous(std::string_view extension) {
  return ::AssocIsDangerous(widen(fmt::format(".{}", extension)).c_str()) != FALSE;
}

}  // namespace zelvik::platform
