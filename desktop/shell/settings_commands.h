// Reading and changing the settings from the front end.
#pragma once

#include "desktop/state/connection_control.h"

namespace zelvik::shell {

/// The start argument of the login item: stay in the tray.
inline constexpr char minimized_flag[] = "--minimized";

/// The settings with an empty `api_key`.
Settings get_settings(const AppState& state);

/// Stores the settings, and keeps the login item and a running connection in step with them. An
/// empty `api_key` keeps the stored one, unless that is the account's and the address is another.
void set_settings(AppState& state, ConnectionControl& connection, Settings wanted);

}  // namespace zelvik::shell
