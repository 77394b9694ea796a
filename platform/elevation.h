// Running a program with administrator rights, behind the system's own prompt.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace zelvik::platform {

/// The exit code that stands for a declined prompt, on every system.
inline constexpr int elevation_declined = 1223;

/// Waits for the user's answer and then for the program, and answers its exit code. No argument may
/// hold a double quote or end in a backslash.
CommandResult run_elevated(const fs::path& program, const std::vector<std::string>& arguments);

namespace detail {

/// A prompt that was left open this long counts as a failure.
inline constexpr Duration elevation_limit = 1h;

std::string powershell_quote(std::string_view text);
/// The PowerShell script that raises the prompt on Windows.
std::string elevation_script(const fs::path& program, const std::vector<std::string>& arguments);

}  // namespace detail
}  // namespace zelvik::platform
