// Telling what a file holds from its name and its first few bytes.
#pragma once

#include <string>
#include <string_view>

#include "base/path.h"

namespace zelvik::files {

/// Without its dot and in lower case; empty when there is none.
std::string extension_of(const fs::path& path);

/// The first 16 bytes, or as many as there are.
std::string read_head(const fs::path& path);

/// By its signature; SVG and BMP, which have no reliable one, by their extension.
bool looks_like_image(const fs::path& path, std::string_view head);
bool looks_like_pdf(std::string_view head);

}  // namespace zelvik::files
