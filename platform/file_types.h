// What the system itself says about kinds of files.
#pragma once

#include <string_view>

namespace zelvik::platform {

/// Whether the system holds a file with this extension (without its dot) for dangerous to open, as
/// Windows does for programs and for the types that an administrator marked so. The Linux host keeps
/// no such list and answers false: the portable table of plain types decides there alone.
bool system_calls_dangerous(std::string_view extension);

}  // namespace zelvik::platform
