// Opening a file or folder for the user, asking first when opening it would run it.
#pragma once

#include "webshell/command_table.h"
#include "webshell/system_ui.h"

namespace zelvik::files {

/// With `reveal` the path is only shown in its folder. Waits while the user is being asked.
void open_path_safely(webshell::SystemUi& ui, const webshell::Caller& caller, const std::string& path,
                      std::optional<bool> reveal = false);

}  // namespace zelvik::files
