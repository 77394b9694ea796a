/*
 * Sends requests to the system service through Machine and turns replies and exceptions into
 * status values or errors for the user. The polling loop stores the status in the shared run-time
 * state. Simple questions read a failed request as an empty answer, while starting the core passes
 * the failure on. Starting does not check the protocol itself, so a caller that needs this must
 * call require_current_service first.
 */
#include "desktop/proxy/service.h"

#include "base/encoding.h"
#include "base/log.h"
#include "ipc/core_program.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

using ipc::Cmd;

constexpr Duration status_poll_pause = 5s;

// A reply without the field counts as protocol 1.
std::uint32_t protocol_of(const ipc::Response& version) { return version.protocol.value_or(1); }

/// An empty answer when the request fails.
ipc::Response ask(const Machine& machine, Cmd command) {
  // Assigned only on success, so after a failure the fields that callers compare or return are
  // unset.
  ipc::Response answer;
  attempt([&] { answer = machine.service_request({command}); });
  return answer;
}

}  // namespace

fs::path installed_service_program() {
  return ipc::service_dir() / platform::program_file_name(service_program_name);
}

bool service_installed() {
  // Either file is enough, so a half-removed service still counts as installed.
  return platform::path_exists(ipc::token_path()) || platform::path_exists(installed_service_program());
}

ServiceStatus query_service_status(const Machine& machine) {
  if (!service_installed()) return {};
  try {
    const ipc::Response answer = machine.service_request({Cmd::version});
    // core_running takes a second request; if that one fails, it is false while running stays
    // true.
    return {.installed = true,
            .running = true,
            .version = answer.version,
            .core_running = service_runs_core(machine),
            .needs_update = protocol_of(answer) < ipc::PROTOCOL_VERSION};
  } catch (const ipc::TokenDenied&) {
    // Another user installed it. Updating is what lets this one in.
    return {.installed = true, .needs_update = true};
  } catch (const ipc::OutdatedService&) {
    // A refused handshake still proves that a service is there, so running is set, unlike after a
    // denied token.
    return {.installed = true, .running = true, .needs_update = true};
  } catch (const std::exception&) {
    return {.installed = true};
  }
}

void service_watch_loop(AppState& state, const Machine& machine, std::stop_token stop) {
  do {
    // Queried before the lock is taken, so a slow service does not block other users of the
    // run-time state.
    const ServiceStatus status = query_service_status(machine);
    state.runtime.lock()->service = status;
  } while (machine.clock.sleep(status_poll_pause, stop));
}

bool service_runs_core(const Machine& machine) { return ask(machine, Cmd::status).running == true; }

Liveness service_core_liveness(const Machine& machine) {
  try {
    // A reply without the running field means gone; only an exception means unanswered.
    return machine.service_request({Cmd::status}).running == true ? Liveness::runs : Liveness::gone;
  } catch (const std::exception&) {
    return Liveness::unanswered;
  }
}

std::optional<std::string> service_core_version(const Machine& machine) {
  return ask(machine, Cmd::version).singbox_version;
}

ipc::Response require_current_service(const Machine& machine) {
  if (!service_installed()) fail("TUN 模式需要先安装系统服务（设置 → TUN 模式）");
  ipc::Response answer;
  try {
    answer = machine.service_request({Cmd::version});
  } catch (const ipc::PortTaken&) {
    throw;  // Says what is wrong, and what helps.
  } catch (const ipc::OutdatedService&) {
    log::warn("service protocol below v{} required: it refused the handshake", ipc::PROTOCOL_VERSION);
    throw;
  } catch (const std::exception& cause) {
    throw Error{"系统服务未响应，请重新安装系统服务或关闭 TUN 模式", cause};
  }
  // A service with a newer protocol than ours passes too.
  if (protocol_of(answer) >= ipc::PROTOCOL_VERSION) return answer;
  log::warn("service protocol v{} < v{} required", protocol_of(answer), ipc::PROTOCOL_VERSION);
  fail("系统服务需要更新，请到设置里重新安装");
}

void start_core_in_service(const Machine& machine, const Json& config,
                           const std::vector<std::pair<std::string, std::string>>& rule_sets,
                           const std::optional<std::string>& version) {
  ipc::Request start{Cmd::start};
  start.config = config;
  // Rule sets can be binary, so base64 turns their bytes into plain text for the request.
  for (const auto& [name, bytes] : rule_sets) start.rulesets.push_back({name, base64_encode(bytes)});
  log::info("sending {} rule-set file(s) to the service", rule_sets.size());
  with_context(fmt::format("启动内核失败（{}）", ipc::core_named(version)),
               [&] { machine.service_request(start); });
}

void stop_core_in_service(const Machine& machine) {
  try {
    machine.service_request({Cmd::stop});
  } catch (const std::exception& error) {
    // The caller is not told, so a return does not prove that the core has stopped.
    log::warn("service stop failed: {}", error.what());
  }
}

}  // namespace zelvik::proxy
