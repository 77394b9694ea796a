// The one table of the commands that the front end can call.
#pragma once

#include "webshell/command_table.h"

namespace zelvik::commands {

/// The services that the bodies take must have been provided.
void register_commands(webshell::CommandTable& table);

}  // namespace zelvik::commands
