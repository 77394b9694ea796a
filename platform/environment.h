// The running process: its variables, its arguments, its program file and the user's folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

namespace zelvik::platform {

std::optional<std::string> get_env(const std::string& name);
/// Sets a variable, or removes it. Not safe while other threads read the environment.
void set_env(const std::string& name, const std::optional<std::string>& value);

/// The arguments after the program's name, in UTF-8.
std::vector<std::string> program_arguments();
fs::path current_program();
/// Ends the process at once, without running destructors under threads that still work.
[[noreturn]] void exit_process(int code);
/// The exit code of a program that could not be built.
inline constexpr int fatal_exit_code = 101;

/// "name.exe" on Windows.
std::string program_file_name(std::string_view name);
/// "name.dll" on Windows, "libname.so" on Linux.
std::string library_file_name(std::string_view name);
/// What separates the folders in PATH.
char path_list_separator();

enum class UserFolder { home, application_data, desktop, documents, downloads };

/// Nothing when the system does not know the folder. It need not exist.
std::optional<fs::path> user_folder(UserFolder folder);

/// Turns "~/rest" into a path under HOME, or else USERPROFILE; any other text is taken as it is.
fs::path expand_home(std::string_view text);

/// Whether the text, as it stands or with its "~/" expanded, is a network path (see base/path.h), or
/// names a drive that is mapped to a share. A home folder may lie on a share as well.
bool leads_to_network(std::string_view text);

/// Whether the system has the drive letter ('M') mapped to a share. It asks what the letter stands
/// for, and reaches nothing through it. Never so on Linux, which has no drive letters.
bool is_network_drive(char letter);

}  // namespace zelvik::platform
