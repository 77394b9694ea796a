/*
 * Starts the tasks of remote control and applies its settings. A command changes the stored value
 * under its lock, saves it, brings the relay or the keep-awake task in line where that is needed,
 * and answers through status_reply, which also tells the windows. A failed save is let pass except
 * in remote_revoke, where it reaches the caller.
 */
#include "desktop/remote/remote_settings.h"

#include "desktop/remote/names.h"
#include "desktop/remote/outbox.h"
#include "desktop/remote/relay.h"
#include "desktop/remote/remote_status.h"
#include "desktop/remote/sessions.h"
#include "desktop/state/event_names.h"
#include "platform/power.h"
#include "webshell/system_ui.h"

namespace zelvik::remote {
namespace {

constexpr Duration tick_interval = 200ms;
constexpr Duration power_check_interval = 60s;

/// A hidden window's own timers are slowed down, and its phones would be told of changes late.
void remote_ticker(Remote& remote, std::stop_token stop) {
  const auto in_use = [&] { return !remote.runtime.lock()->connection.sessions.empty(); };
  while (remote.opened_sessions.receive(stop)) {
    // Looks again after the sleep, so that sessions which ended during it bring no further tick.
    while (in_use() && remote.clock.sleep(tick_interval, stop) && in_use()) {
      remote.events.emit_to(webshell::main_window_label, event_name::remote_tick);
    }
  }
}

void remote_keep_awake_loop(Clock& clock, std::stop_token stop) {
  std::optional<platform::KeepAwake> awake;
  // Looks at the power at once and then every 60 seconds. Leaving the loop destroys `awake`.
  do {
    if (!platform::on_mains_power()) {
      awake.reset();
    } else if (!awake) {
      awake.emplace();
    }
  } while (clock.sleep(power_check_interval, stop));
}

void apply_keep_awake(Remote& remote) {
  // The locks on `stored` are released by the end of this line, before `runtime` is taken; holding
  // one across would turn the lock order round.
  const bool wanted = remote.enabled() && remote.stored.lock()->keep_awake;
  const auto runtime = remote.runtime.lock();
  auto& task = runtime->keep_awake_task;
  if (wanted && !task) {
    task = remote.start_task("remote keep-awake",
                             std::bind_front(remote_keep_awake_loop, std::ref(remote.clock)));
  } else if (!wanted && task) {
    task->request_stop();
    task.reset();
  }
}

}  // namespace

void start_remote(Remote& remote) {
  remote.start_task("remote-send", std::bind_front(outbox_thread, std::ref(remote)));
  remote.start_task("remote ticker", std::bind_front(remote_ticker, std::ref(remote)));
  if (remote.enabled()) start_relay(remote);
  apply_keep_awake(remote);
}

OrderedJson remote_set_enabled(Remote& remote, bool on) {
  if (remote.persisted->startup_error) return remote_status(remote);
  // Set before the relay is stopped, since open_session reads it and would otherwise still admit a
  // phone.
  remote.stored.lock()->enabled = on;
  on ? start_relay(remote) : stop_relay(remote);
  remote.stored.try_save();
  apply_keep_awake(remote);
  return status_reply(remote);
}

OrderedJson remote_set_keep_awake(Remote& remote, bool on) {
  remote.stored.lock()->keep_awake = on;
  remote.stored.try_save();
  apply_keep_awake(remote);
  return status_reply(remote);
}

OrderedJson remote_set_name(Remote& remote, const std::string& name) {
  remote.stored.lock()->name = clean_desktop_name(name);
  remote.stored.try_save();
  return status_reply(remote);
}

OrderedJson remote_revoke(Remote& remote, const std::string& phone) {
  // Goes first: from here on open_session no longer finds the phone, so a handshake under way
  // cannot bring back the session that the next line ends.
  remote.stored.lock()->remove_phone(phone);
  end_phone_session(remote, phone);
  remote.send_to_phone(phone, {{"k", "bye"}});
  remote.revoke_at_relay(phone);
  // Comes before the save, so the windows show the phone gone even when saving throws.
  OrderedJson status = status_reply(remote);
  try {
    remote.stored.save();
  } catch (const std::exception& error) {
    fail("这台手机已经断开，但没能保存，重启 Zelvik 以后它还连得上：{}", chain_of(error));
  }
  return status;
}

}  // namespace zelvik::remote
