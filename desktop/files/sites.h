// Managing what the account has published. The service's answers are passed on as they are.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::files {

OrderedJson site_list(const AppState& state);
/// Without `set`, the site's data sets; with it, that set's newest records before the cursor.
OrderedJson site_data(const AppState& state, const std::string& id, const std::optional<std::string>& set,
                      std::optional<std::uint32_t> limit, std::optional<std::int64_t> before);
void site_delete(const AppState& state, const std::string& id);

}  // namespace zelvik::files
