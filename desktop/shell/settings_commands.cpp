#include "desktop/shell/settings_commands.h"

#include "base/log.h"
#include "desktop/state/model_address.h"
#include "platform/login_item.h"

namespace zelvik::shell {
namespace {

constexpr std::uint16_t lowest_mixed_port = 1024;

void set_login_item(bool on) {
  with_context(on ? "没能开启开机启动：系统没让 Zelvik 加进启动项，这个设置没有改。稍后再试一次"
                  : "没能关闭开机启动：系统没让 Zelvik 移出启动项，这个设置没有改。稍后再试一次",
               [on] { on ? platform::add_login_item({minimized_flag}) : platform::remove_login_item(); });
}

void apply_to_connection(const AppState& state, ConnectionControl& connection, const Settings& old,
                         const Settings& stored) {
  const bool connected = connection_phase(state) == ConnectionPhase::connected;
  if (stored.mode != old.mode && connected) connection.set_core_mode(stored.mode);
  if (stored.tun != old.tun && connected) {
    log::info("tun setting changed while connected, reconnecting");
    connection.reconnect_on_profile_change();
  }
}

/// The page never has the key, so an empty one keeps the stored key; but a copy that the page read
/// before the account's endpoint came names another address, and that does not get the account's.
void keep_assistant_key(AssistantConfig stored, AssistantConfig& wanted) {
  if (leave_address(stored, wanted)) {
    wanted.managed = stored.managed;
    wanted.opt_out = stored.opt_out;
  }
  if (wanted.api_key.empty()) wanted.api_key = stored.api_key;
}

}  // namespace

Settings get_settings(const AppState& state) {
  Settings settings = state.settings.snapshot();
  settings.assistant.api_key.clear();
  return settings;
}

void set_settings(AppState& state, ConnectionControl& connection, Settings wanted) {
  Settings old;
  state.settings.update([&](Settings& settings) {
    old = settings;
    keep_assistant_key(old.assistant, wanted.assistant);
    if (wanted.autostart != old.autostart) set_login_item(wanted.autostart);
    if (wanted.mixed_port < lowest_mixed_port) wanted.mixed_port = old.mixed_port;
    if (wanted.tun && !old.tun && !connection.service_installed()) fail("TUN 模式需要先安装系统服务");
    settings = wanted;
  });
  apply_to_connection(state, connection, old, wanted);
}

}  // namespace zelvik::shell
