// Saving pictures into the user's Downloads folder. An existing file is never replaced.
#pragma once

#include <string_view>

#include "desktop/assistant/places.h"

namespace zelvik::assistant {

/// Copies a file, and answers the copy.
fs::path export_image(const Places& places, std::string_view path);

/// Writes base64 content under a name made from the suggested one, and answers the file.
fs::path save_download(const Places& places, std::string_view data, std::string_view name);

}  // namespace zelvik::assistant
