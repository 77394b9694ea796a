// The live folder, where the relay around a tool server leaves pictures and one line for each of them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/json.h"
#include "desktop/assistant/places.h"

namespace zelvik::assistant {

/// Follows the events file from where it ends now.
class LiveFollower {
 public:
  explicit LiveFollower(fs::path events_file);

  /// The values on the complete lines added since the last call. Never fails.
  std::vector<Json> poll();

 private:
  fs::path events_file_;
  std::uint64_t offset_;
};

/// Empties the events file once it has grown large. No relay may be running.
void trim_live_events(const Places& places);

/// Deletes old pictures, then the oldest of the rest until the folder is within its limits.
void prune_live_files(const Places& places, std::uint64_t now_ms);

}  // namespace zelvik::assistant
