// Windows gives a program one text in place of a list of arguments. This writes that text.
#pragma once

#include <string>
#include <vector>

#include "base/path.h"

namespace zelvik::platform {

/// The text that a Windows program splits into exactly these arguments. It is not safe for cmd.exe.
std::string windows_arguments(const std::vector<std::string>& arguments);

/// The same behind the program's path, which is always quoted.
std::string windows_command_line(const fs::path& program, const std::vector<std::string>& arguments);

}  // namespace zelvik::platform
