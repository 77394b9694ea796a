// What the desktop and the service both know about the proxy core, which either may run.
#pragma once

#include <optional>
#include <string>

namespace zelvik::ipc {

inline constexpr char core_program_name[] = "sing-box";

/// The version in what the core's `version` command printed.
std::optional<std::string> core_version_in(std::string_view output);

/// The last few lines of its output that are not blank, to quote in an error.
std::string last_words(std::string_view output);

/// "<tag>.srs" with a tag that cannot lead out of a folder, nor name a device ("COM1.srs").
bool is_rule_set_name(std::string_view name);

}  // namespace zelvik::ipc
