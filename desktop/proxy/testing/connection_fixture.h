// A connection whose core is the stand-in, and whose system proxy and service only pretend.
#pragma once

#include <atomic>
#include <future>
#include <random>

#include "base/testing/manual_clock.h"
#include "desktop/proxy/connection.h"
#include "desktop/state/testing/fixtures.h"
#include "platform/files.h"

namespace zelvik::proxy {

/// Time passes only when a test moves it, except for the short pauses of a poll, which are real.
class PollingClock final : public Clock {
 public:
  Instant now() const override { return manual.now(); }
  std::uint64_t unix_seconds() const override { return manual.unix_seconds(); }
  bool sleep(Duration duration, std::stop_token stop = {}) override {
    return duration < 1s ? system_clock().sleep(duration, stop) : manual.sleep(duration, stop);
  }

  ManualClock manual;
};

class ConnectionFixture : public StateTest {
 protected:
  ConnectionFixture() {
    machine.program_folder = dir / "program";
    platform::create_folder(machine.program_folder);
    fs::copy_file(Machine{}.program(core_program_name), machine.program(core_program_name));
    machine.enable_system_proxy = [this](std::uint16_t port) { system_proxy = port; };
    machine.disable_system_proxy = [this] { system_proxy = 0; };
    machine.service_request = [](const ipc::Request&) -> ipc::Response { fail("系统服务未响应"); };
    // Tests run side by side, so each takes its own port, below those that the system hands out.
    state.settings.update(
        [](Settings& settings) { settings.mixed_port = 20'000 + std::random_device{}() % 10'000; });
    give_profile();
  }

  /// Three nodes, of which "dead" never answers. `changes` is merged into the core's section.
  void give_profile(std::string_view changes = "{}") {
    Json singbox = parse_json(R"({
      "outbounds": [
        {"type": "selector", "tag": "PROXY", "outbounds": ["AUTO", "东京", "香港", "dead"]},
        {"type": "urltest", "tag": "AUTO", "outbounds": ["东京", "香港", "dead"]},
        {"type": "trojan", "tag": "东京", "server": "jp.example", "server_port": 443, "password": "p1"},
        {"type": "trojan", "tag": "香港", "server": "hk.example", "server_port": 443, "password": "p2"},
        {"type": "trojan", "tag": "dead", "server": "dead.example", "server_port": 443, "password": "p3"}],
      "route": {"rules": [{"clash_mode": "Global", "outbound": "PROXY"}]}})");
    singbox.merge_patch(parse_json(changes));
    state.profile.set(CachedProfile{.document = {{"singbox", singbox}}});
  }

  RuntimeState runtime() const { return state.runtime.get(); }
  bool has_file(std::string_view name) const { return platform::path_exists(dir / name); }
  std::string connect_error() {
    return error_of([&] { connection.start_connection(); });
  }
  /// Ends every core of this test, and answers how many there were.
  std::size_t kill_cores() const {
    return platform::terminate_processes_of(machine.program(core_program_name));
  }

  [[nodiscard]] bool ticks_until(const std::function<bool()>& condition) {
    return eventually([&] {
      clock.manual.advance(1s);
      return condition();
    });
  }

  ipc::ScopedServiceDir service_dir{dir / "service"};
  PollingClock clock;
  Machine machine{clock};
  /// The port that the system proxy points at; 0 while it is off.
  std::atomic<std::uint16_t> system_proxy = 0;
  /// The phase at each announced change.
  Guarded<std::vector<ConnectionPhase>> announced;
  Connection connection{state, machine, [this] {
                          const ConnectionPhase phase = connection_phase(state);
                          announced.lock()->push_back(phase);
                        }};
};

}  // namespace zelvik::proxy
