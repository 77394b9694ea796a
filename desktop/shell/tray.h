// The tray icon: the connection at a glance, and the few actions that need no window.
#pragma once

#include "base/tasks.h"
#include "desktop/state/connection_control.h"
#include "webshell/shell.h"

namespace zelvik::shell {

/// The tray's actions run as `tasks`.
void create_tray(webshell::Shell& shell, const AppState& state, ConnectionControl& connection, Tasks& tasks);

/// Brings the menu and the tooltip up to date. Any thread may call it, under any lock.
void build_tray_menu(webshell::Shell& shell, const AppState& state);

}  // namespace zelvik::shell
