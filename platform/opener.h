// Handing things to the user's other programs. Failures carry the system's text.
#pragma once

#include <string>

#include "base/path.h"

namespace zelvik::platform {

void open_url(const std::string& url);
/// With its default handler, which for a program means running it.
void open_path(const fs::path& path);
/// Shows it selected in its folder.
void reveal_path(const fs::path& path);

}  // namespace zelvik::platform
