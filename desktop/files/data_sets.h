// Published pages keep visitor data in named sets, at "/_api/data/<name>". This finds those names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvik::files {

/// Appends the sets that a page or script mentions and that are not in `sets` yet.
void collect_data_sets(std::string_view text, std::vector<std::string>& sets);

}  // namespace zelvik::files
