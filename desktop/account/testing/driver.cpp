// account-driver DATA_DIR import CODE     signs in
// account-driver DATA_DIR install NAME    installs the component "engine" or "voice"
// account-driver DATA_DIR idle -          only loads the account
//
// Events go to standard output, one a line; a failure goes to standard error with its causes.

#include <cstdio>

#include "desktop/account/account_files.h"
#include "desktop/account/components.h"
#include "desktop/account/sync.h"
#include "platform/environment.h"

namespace zelvik::account {
namespace {

class PrintedEvents final : public webshell::EventSink {
  void deliver(std::optional<std::string_view>, std::string_view, const OrderedJson& payload) override {
    std::puts(compact(payload).c_str());
  }
};

struct NoConnection final : ConnectionControl {
  void start_connection() override {}
  void stop_connection() override {}
  void reconnect_on_profile_change() override {}
  bool apply_mode(RoutingMode) override { return true; }
  void set_core_mode(RoutingMode) override {}
  bool service_installed() const override { return false; }
};

void run(const fs::path& data_dir, const std::string& action, const std::string& subject) {
  RecentLog recent_log;
  AppState state{data_dir, recent_log};
  PrintedEvents events;
  load_account(state);
  if (action == "import") {
    NoConnection connection;
    ProfileSync{state, events, connection}.sync_profile(subject);
  } else if (action == "install") {
    const ComponentSpec& spec = subject == "voice" ? voice_component : engine_component;
    install_component_files(state, events, spec, fetch_component_manifest(state, spec));
  }
}

}  // namespace
}  // namespace zelvik::account

int main() {
  using namespace zelvik;
  try {
    const std::vector<std::string> arguments = platform::program_arguments();
    account::run(path_from_utf8(arguments.at(0)), arguments.at(1), arguments.at(2));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", chain_of(error).c_str());
    return 1;
  }
}
