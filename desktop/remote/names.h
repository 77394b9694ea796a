// The ids and display names of this desktop and its phones.
#pragma once

#include <string>
#include <string_view>

namespace zelvik::remote {

/// 16 to 64 lower-case hexadecimal digits. The desktop's own id follows the same rule.
bool is_phone_id(std::string_view text);

std::string default_desktop_name();

/// One line of at most 40 characters with nothing invisible in it, so that a name cannot pose as
/// another or reorder the text around it. An empty one becomes "手机".
std::string clean_display_name(std::string_view text);
/// The same, except that an empty one becomes the computer's own name.
std::string clean_desktop_name(std::string_view text);

}  // namespace zelvik::remote
