// Security descriptors, written in the system's own definition language.
#pragma once

#include "platform/windows/win32.h"

namespace zelvik::platform {

using SecurityDescriptor = Owned<PSECURITY_DESCRIPTOR, ::LocalFree>;

SecurityDescriptor parse_security_descriptor(const std::string& rules);

}  // namespace zelvik::platform
