#include "desktop/commands/commands.h"

#include "desktop/commands/general.h"
#include "desktop/commands/status.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/settings_commands.h"

namespace zelvik::commands {
namespace {

using webshell::CommandTable;

void add_general(CommandTable& table) {
  table.sync("get_status", &get_status);
  table.sync("get_settings", &shell::get_settings);
  table.async("set_settings", &shell::set_settings, "settings");
  table.sync("get_logs", &get_logs);
  table.sync("open_url", &open_url, "url");
  table.sync("reveal_logs", &reveal_logs);
  table.sync("session_show_main", &shell::show_main_window);
}

}  // namespace

void register_commands(CommandTable& table) { add_general(table); }

}  // namespace zelvik::commands
