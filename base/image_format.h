// Telling a picture's format from its first bytes.
#pragma once

#include <optional>
#include <string_view>

namespace zelvik {

/// PNG, JPEG, GIF, WebP or TIFF. Twelve bytes are enough.
std::optional<std::string_view> sniff_image_mime(std::string_view head);

}  // namespace zelvik
