// Session ids, and the window labels and start arguments that carry them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvik::shell {

inline constexpr std::string_view session_label_prefix = "session-";
inline constexpr std::string_view session_flag = "--session";

/// 1 to 64 ASCII letters, digits, "-" and "_".
bool is_valid_session_id(std::string_view id);
void check_session_id(std::string_view id);
bool is_session_label(std::string_view label);

/// The taskbar identity that a session's window and its shortcut share.
std::string session_window_app_id(std::string_view id);

/// The id of the first "--session <id>" or "--session=<id>", when it is a valid one.
std::optional<std::string> session_argument(const std::vector<std::string>& arguments);

}  // namespace zelvik::shell
