#include "desktop/commands/commands.h"

#include "desktop/account/email.h"
#include "desktop/account/invites.h"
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

void add_account(CommandTable& table) {
  using namespace account;
  table.async("import_code", &ProfileSync::sync_profile, "code");
  table.async("sync_now", &ProfileSync::refresh_profile);
  table.async("logout", &ProfileSync::logout);
  table.async("email_login_start", &email_login_start, "email");
  table.async("email_login_verify", &email_login_verify, "email", "code", "invite", "inviteSource");
  table.async("account_email_start", &account_email_start, "email");
  table.async("account_email_verify", &account_email_verify, "email", "code");
  table.async("get_account", &get_account);
  table.async("invite_check", &invite_check, "code");
  table.async("invite_info", &invite_info);
  table.async("invite_bind", &invite_bind, "code", "source");
}

}  // namespace

void register_commands(CommandTable& table) {
  add_general(table);
  add_account(table);
}

}  // namespace zelvik::commands
