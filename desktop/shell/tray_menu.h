// What the tray shows for a given state.
#pragma once

#include "desktop/state/app_state.h"
#include "platform/ui/tray.h"

namespace zelvik::shell {

std::string tray_status_text(ConnectionPhase phase, const std::optional<std::string>& node, bool tun);
std::vector<platform::MenuEntry> tray_entries(const RuntimeState& runtime, const Settings& settings);
std::string tray_tooltip(const RuntimeState& runtime, const Settings& settings);

}  // namespace zelvik::shell
