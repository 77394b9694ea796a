// Small commands that belong to no subsystem.
#pragma once

#include "desktop/state/app_state.h"
#include "webshell/command_table.h"
#include "webshell/system_ui.h"

namespace zelvik::commands {

/// Oldest line first.
std::vector<std::string> get_logs(const AppState& state);
void open_url(webshell::SystemUi& ui, const std::string& url);
void reveal_logs(const AppState& state, webshell::SystemUi& ui, const webshell::Caller& caller);
/// Each notice is answered once.
std::vector<std::string> take_notices(AppState& state);

}  // namespace zelvik::commands
