#include "platform/opener.h"

#include "platform/process.h"

namespace zelvik::platform {

void open_url(const std::string& url) { spawn_detached({"xdg-open", {url}}); }

// Absolute, so that a name that begins with "-" is never read as an option.
void open_path(const fs::path& path) { spawn_detached({"xdg-open", {fs::absolute(path).string()}}); }

void reveal_path(const fs::path& path) { open_path(fs::absolute(path).parent_path()); }

}  // namespace zelvik::platform
