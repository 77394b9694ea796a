// The profile of the assistant's browser, which holds the user's sign-ins to web sites.
#pragma once

#include <optional>

#include "base/clock.h"
#include "base/path.h"

namespace zelvik::assistant {

/// Makes sure that the folder exists. Earlier versions left the profile to the browser server, which kept
/// one per working folder under the local application data; that one is moved here first. Never fails.
void prepare_browser_profile(const fs::path& profile, const std::optional<fs::path>& local_data,
                             const fs::path& work_dir, Clock& clock);

}  // namespace zelvik::assistant
