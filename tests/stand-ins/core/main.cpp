// A stand-in for the proxy core, with its commands `version`, `check` and `run`. It really proxies and
// serves the control API; a TUN inbound is accepted but no interface is made.
//
// A test makes it misbehave with orders in the environment variable ZELVIK_STAND_IN_CORE, which the
// real core never reads, so that the configuration stays one that the real core would take:
//
//   {"run": "die"}         exits at once with a fatal line
//   {"run": "stall"}       says nothing and never listens
//   {"run": "chatter"}     keeps logging and never listens
//   {"ignore_stop": true}  outlives a polite request to end
//   {"slow_select": 6000}  makes a choice of node, and answers it, that many milliseconds late
//   {"slow_mode": 6000}    the same for a change to another mode
//   {"version": "1.11.0"}  plays that version: says it, and refuses and warns as that core does
//
// A file `sing-box.version` beside the program names the version that it plays where the orders name
// none, so that the core beside the desktop and the service's copy of it can play different ones.
#include <algorithm>
#include <csignal>
#include <cstdio>

#include "base/clock.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "tests/stand-ins/core/inbounds.h"

namespace zelvik::stand_in {
namespace {

using Arguments = std::vector<std::string>;

constexpr Duration chatter_interval = 10ms;
constexpr std::string_view own_version = "1.13.2";

Json orders() {
  return try_parse_json(platform::get_env("ZELVIK_STAND_IN_CORE").value_or("")).value_or(Json{});
}

std::optional<fs::path> path_option(const Arguments& arguments, std::string_view name) {
  const auto found = std::ranges::find(arguments, name);
  if (arguments.end() - found < 2) return std::nullopt;
  return path_from_utf8(found[1]);
}

void start_listening(Router& router) {
  const Config& config = router.config;
  if (config.mixed_port) serve(*config.mixed_port, [&](Socket& client) { serve_mixed(router, client); });
  if (config.tun) log_line("inbound/tun[tun-in]: started");
  if (config.api_port) serve(*config.api_port, [&](Socket& client) { serve_control_api(router, client); });
  log_line("sing-box started (0.01s)");
}

[[noreturn]] void run(const Config& config) {
  const Json orders = stand_in::orders();
  if (bool_at(orders, "ignore_stop") == true) std::signal(SIGTERM, SIG_IGN);
  const std::string order = text_at(orders, "run").value_or("serve");
  if (order == "die") fail("start service: told to die");
  for (int attempt = 1; order == "chatter"; ++attempt) {
    log_line(fmt::format("router: still loading, attempt {}", attempt));
    system_clock().sleep(chatter_interval);
  }
  static Router router{config};
  if (order == "serve") with_context("start service", [] { start_listening(router); });
  for (;;) system_clock().sleep(1h);
}

void execute(const Arguments& arguments) {
  const std::string command = arguments.empty() ? "" : arguments[0];
  if (command == "version")
    return fmt::print("sing-box version {}\n\nEnvironment: stand-in\n", core_version());
  if (command != "check" && command != "run") fail("unknown command \"{}\"", command);
  if (const auto folder = path_option(arguments, "-D")) fs::current_path(*folder);
  const Config config = load_config(path_option(arguments, "-c").value_or("config.json"));
  if (command == "run") run(config);
}

}  // namespace

std::string core_version() {
  if (const auto ordered = text_at(orders(), "version")) return *ordered;
  const fs::path beside = platform::current_program().parent_path() / "sing-box.version";
  const std::string written{trim(platform::try_read_file(beside).value_or(""))};
  return written.empty() ? std::string{own_version} : written;
}

}  // namespace zelvik::stand_in

int main() {
  const auto arguments = zelvik::platform::program_arguments();
  try {
    zelvik::stand_in::execute(arguments);
    return 0;
  } catch (const std::exception& error) {
    const bool plain = std::ranges::count(arguments, "--disable-color") > 0;
    const char* level = plain ? "FATAL" : "\x1b[31mFATAL\x1b[0m";
    std::fputs(fmt::format("{}[0000] {}\n", level, zelvik::chain_of(error)).c_str(), stderr);
    std::fflush(stderr);
    zelvik::platform::exit_process(1);
  }
}
