// The icon of a session, for its desktop shortcut and its taskbar button.
#pragma once

#include <string>

#include "base/path.h"

namespace zelvik::shell {

/// The bytes of a data URL, or of bare base64.
std::string decode_png_text(std::string_view text);

/// An ICO file that holds the picture in each of the sizes that the shell asks for.
std::string encode_icon(std::string_view png);

/// Answers the file's path. `id` must be a valid session id.
fs::path write_pin_icon(const fs::path& data_dir, std::string_view id, std::string_view png);

}  // namespace zelvik::shell
