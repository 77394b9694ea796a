// Turning names from the outside into names that are safe to create on Windows.
#pragma once

#include <string>
#include <string_view>

namespace zelvik::assistant {

/// The name under which a pasted file is stored.
std::string attachment_name(std::string_view given);

/// The name, with an extension, under which a picture is saved to the Downloads folder.
std::string download_name(std::string_view suggested);

}  // namespace zelvik::assistant
