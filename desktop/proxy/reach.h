// The reachability probe: which well-known sites answer from this computer right now.
#pragma once

#include "base/record.h"
#include "desktop/proxy/machine.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

struct ReachItem {
  std::string id;
  /// Any response counts, whatever its status.
  bool ok = false;
  std::optional<std::uint64_t> ms;
  std::optional<std::string> error;

  static constexpr auto record() {
    return Record{"ReachItem", field("id", &ReachItem::id), field("ok", &ReachItem::ok),
                  field("ms", &ReachItem::ms), field("error", &ReachItem::error)};
  }
};

struct ReachReport {
  /// "line" or "direct".
  std::string via;
  std::uint64_t at = 0;
  std::vector<ReachItem> items;

  static constexpr auto record() {
    return Record{"ReachReport", field("via", &ReachReport::via), field("at", &ReachReport::at),
                  field("items", &ReachReport::items)};
  }
};

/// Asks all targets at once: through the line while connected, otherwise directly.
ReachReport probe_reach(const AppState& state, const Machine& machine);

}  // namespace zelvik::proxy
