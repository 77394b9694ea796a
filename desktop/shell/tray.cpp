#include "desktop/shell/tray.h"

#include "base/scope_exit.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/tray_menu.h"
#include "platform/ui/event_loop.h"

namespace zelvik::shell {
namespace {

struct TrayActions {
  webshell::Shell& shell;
  const AppState& state;
  ConnectionControl& connection;
  Tasks& tasks;

  void on_tray_menu_event(const std::string& id) const {
    if (id == "show") show_main_window(shell);
    if (id == "quit") platform::quit_event_loop();
    if (id == "toggle") tasks.spawn("tray toggle", [*this] { toggle(); });
    if (id == "mode_rule") tasks.spawn("tray set_mode", [*this] { set_mode(RoutingMode::rule); });
    if (id == "mode_global") tasks.spawn("tray set_mode", [*this] { set_mode(RoutingMode::global); });
  }

  /// A press while a change is under way is ignored.
  void toggle() const {
    const ConnectionPhase phase = connection_phase(state);
    if (phase == ConnectionPhase::connected) connection.stop_connection();
    if (phase == ConnectionPhase::idle || phase == ConnectionPhase::error) connection.start_connection();
  }

  /// Whatever happens, the check marks end up showing the mode that is really stored.
  void set_mode(RoutingMode mode) const {
    const ScopeExit rebuild{[this] { build_tray_menu(shell, state); }};
    connection.apply_mode(mode);
  }
};

}  // namespace

void create_tray(webshell::Shell& shell, const AppState& state, ConnectionControl& connection, Tasks& tasks) {
  const TrayActions actions{shell, state, connection, tasks};
  shell.create_tray({.on_menu = [actions](const std::string& id) { actions.on_tray_menu_event(id); },
                     .on_click = [&shell] { show_main_window(shell); }});
  build_tray_menu(shell, state);
}

// The state is read on the UI thread, so of two rebuilds that race, the last one shows the newest.
void build_tray_menu(webshell::Shell& shell, const AppState& state) {
  shell.update_tray([&state](platform::Tray& tray) {
    const RuntimeState runtime = state.runtime.get();
    const Settings settings = state.settings.snapshot();
    tray.set_menu(tray_entries(runtime, settings));
    tray.set_tooltip(tray_tooltip(runtime, settings));
  });
}

}  // namespace zelvik::shell
