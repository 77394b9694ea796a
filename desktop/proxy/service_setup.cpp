/*
 * Runs a helper program elevated to install or remove the privileged service, then brings the
 * shared state in line with the outcome. An install checks both program files, raises the prompt,
 * polls until the service answers and stores its status. An uninstall ends an active TUN
 * connection before the prompt, and clears the setting and the status after it. Failures throw, so
 * those state changes follow success alone.
 */
#include "desktop/proxy/service_setup.h"

#include "base/log.h"
#include "base/text.h"
#include "desktop/proxy/core.h"
#include "desktop/proxy/service.h"
#include "platform/file_rights.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

// With the pause below, the service gets 40 × 500 ms = 20 s, plus the time that the requests
// themselves take.
constexpr int answer_attempts = 40;
constexpr Duration answer_pause = 500ms;

fs::path locate_beside_program(const Machine& machine, std::string_view name) {
  const fs::path program = machine.program(name);
  if (!platform::path_exists(program)) fail("缺少文件 {}（请重新安装应用）", program);
  return program;
}

/// `failed` says in words what did not happen; the program's exit code and its own text are the cause.
void run_service_program(const Machine& machine, const fs::path& program,
                         const std::vector<std::string>& arguments, const char* failed) {
  const platform::CommandResult result = machine.run_elevated(program, arguments);
  if (result.exit_code == 0) return;
  const std::string reason{trim(to_utf8_lossy(result.errors))};
  // A refusal shows either in the exit code or just in the text: exit code 1 with "操作已被用户取消。"
  // counts as cancelled too.
  if (result.exit_code == platform::elevation_declined || contains(reason, "canceled") ||
      contains(reason, "取消")) {
    fail("已取消授权");
  }
  throw Error{failed, Error{fmt::format("退出码 {}：{}", result.exit_code, reason)}};
}

void await_service(const Machine& machine) {
  for (int tried = 0; tried < answer_attempts; ++tried) {
    if (attempt([&] { machine.service_request({ipc::Cmd::version}); })) return;
    machine.clock.sleep(answer_pause);
  }
  fail("系统服务已安装但未响应，请查看 {}", ipc::service_dir() / "service.log");
}

}  // namespace

ServiceStatus install_service(AppState& state, const Machine& machine) {
  const fs::path service = locate_beside_program(machine, service_program_name);
  // Both files are looked up before the elevated run, so a missing one fails without a prompt.
  const fs::path core = locate_beside_program(machine, core_program_name);
  // The elevated run may be an administrator's, so it is told who will need the service.
  run_service_program(machine, service, {"install", to_utf8(core), platform::current_user_id()},
                      "系统服务没有装好。重启电脑后再试一次；还不行就重新安装 Zelvik");
  await_service(machine);
  log::info("helper service installed and responding");
  const ServiceStatus status = query_service_status(machine);
  state.runtime.lock()->service = status;
  return status;
}

void uninstall_service(AppState& state, const Machine& machine, ConnectionControl& connection) {
  if (state.runtime.get().tun_active) connection.stop_connection();
  const fs::path shipped = machine.program(service_program_name);
  // The installed copy stands in when the application's own is gone.
  run_service_program(machine, platform::path_exists(shipped) ? shipped : installed_service_program(),
                      {"uninstall"}, "系统服务没有卸载掉。重启电脑后再试一次");
  log::info("helper service uninstalled");
  state.settings.update([](Settings& settings) { settings.tun = false; });
  state.runtime.lock()->service = {};
}

}  // namespace zelvik::proxy
