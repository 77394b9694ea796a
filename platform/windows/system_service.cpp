#include "platform/system_service.h"

#include "platform/windows/com.h"

#include <shlobj.h>

#include <atomic>

#include "base/crypto.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"

namespace zelvik::platform {
namespace {

constexpr DWORD wait_hint_ms = 3000;
constexpr Duration sc_limit = 2min;
constexpr Duration stop_limit = 30s;
constexpr Duration stop_poll = 100ms;

using ServiceHandle = Owned<SC_HANDLE, ::CloseServiceHandle>;

/// The service manager calls our functions without a context of their own.
struct Host {
  std::wstring name;
  std::function<int(std::stop_token)> body;
  std::stop_source stop;
  std::atomic<SERVICE_STATUS_HANDLE> status_handle = nullptr;
  /// Set before the stop is requested.
  std::atomic<const char*> stop_cause = nullptr;
  DWORD registration_error = NO_ERROR;
  int exit_code = 0;
} host;

void set_service_status(DWORD state, DWORD accepted_controls = 0, int exit_code = 0) {
  SERVICE_STATUS status{
      .dwServiceType = SERVICE_WIN32_OWN_PROCESS,
      .dwCurrentState = state,
      .dwControlsAccepted = accepted_controls,
      .dwWin32ExitCode = exit_code == 0 ? DWORD{NO_ERROR} : DWORD{ERROR_SERVICE_SPECIFIC_ERROR},
      .dwServiceSpecificExitCode = static_cast<DWORD>(exit_code),
      .dwWaitHint = wait_hint_ms};
  ::SetServiceStatus(host.status_handle, &status);
}

DWORD WINAPI control_handler(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_INTERROGATE) return NO_ERROR;
  if (control != SERVICE_CONTROL_STOP && control != SERVICE_CONTROL_SHUTDOWN)
    return ERROR_CALL_NOT_IMPLEMENTED;
  set_service_status(SERVICE_STOP_PENDING);
  host.stop_cause =
      control == SERVICE_CONTROL_STOP ? "stop requested by the service manager" : "system shutdown";
  host.stop.request_stop();
  return NO_ERROR;
}

void WINAPI service_main(DWORD, wchar_t**) {
  host.status_handle = ::RegisterServiceCtrlHandlerExW(host.name.c_str(), control_handler, nullptr);
  if (!host.status_handle) {
    host.registration_error = ::GetLastError();
    return;
  }
  set_service_status(SERVICE_START_PENDING);
  set_service_status(SERVICE_RUNNING, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN);
  host.exit_code = host.body(host.stop.get_token());
  set_service_status(SERVICE_STOPPED, 0, host.exit_code);
}

/// Nothing when there is no such service. Asked of the manager, since sc.exe answers in the user's language.
std::optional<SERVICE_STATUS_PROCESS> query_service(const std::string& name) {
  const ServiceHandle manager{checked(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT))};
  const std::wstring wide_name = widen(name);
  const ServiceHandle service{::OpenServiceW(manager.get(), wide_name.c_str(), SERVICE_QUERY_STATUS)};
  if (!service && ::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) return std::nullopt;
  SERVICE_STATUS_PROCESS status;
  DWORD size = 0;
  checked(::QueryServiceStatusEx(checked(service.get()), SC_STATUS_PROCESS_INFO,
                                 reinterpret_cast<BYTE*>(&status), sizeof status, &size));
  return status;
}

void run_sc(const std::vector<std::string>& arguments) {
  const CommandResult result = with_context("无法运行 sc.exe", [&] {
    return run_command({system_folder() / "sc.exe", arguments}, sc_limit);
  });
  if (result.exit_code == 0) return;
  // It writes its complaints to standard output, as a rule.
  const std::string complaint = to_utf8_lossy(result.errors.empty() ? result.output : result.errors);
  fail("sc.exe {} 失败: {}", join(arguments, " "), trim(complaint));
}

}  // namespace

// From the system's own record, never from %ProgramFiles%, which the user who starts an elevated install
// sets.
fs::path programs_folder() {
  ComMemory<wchar_t*> path;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_ProgramFiles, KF_FLAG_DEFAULT, nullptr, Out{path})))
    return R"(C:\Program Files)";
  return path.get();
}

int run_as_service(const std::string& name, const std::function<int(std::stop_token)>& body) {
  host.name = widen(name);
  host.body = body;
  const SERVICE_TABLE_ENTRYW table[] = {{host.name.data(), service_main}, {}};
  if (!::StartServiceCtrlDispatcherW(table)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) return body(host.stop.get_token());
    fail("StartServiceCtrlDispatcherW failed: {}", error);
  }
  if (host.registration_error != NO_ERROR) fail("RegisterServiceCtrlHandlerExW failed");
  return host.exit_code;
}

std::optional<std::string> stop_cause() {
  if (const char* cause = host.stop_cause) return cause;
  return std::nullopt;
}

std::optional<std::uint32_t> service_process(const SystemService& service) {
  const auto status = query_service(service.name);
  if (!status || status->dwCurrentState != SERVICE_RUNNING || status->dwProcessId == 0) return std::nullopt;
  return status->dwProcessId;
}

void start_service(const SystemService& service) {
  const std::string& name = service.name;
  const std::string command_line = fmt::format("\"{}\" run", service.program);
  if (query_service(name)) {
    run_sc({"config", name, "binPath=", command_line, "start=", "auto"});
  } else {
    run_sc(
        {"create", name, "binPath=", command_line, "start=", "auto", "DisplayName=", service.display_name});
  }
  attempt([&] { run_sc({"description", name, service.description}); });
  attempt([&] {
    run_sc({"failure", name, "reset=", "0", "actions=", "restart/3000/restart/3000/restart/3000"});
  });
  run_sc({"start", name});
}

void stop_service(const SystemService& service) {
  const Instant deadline = system_clock().now() + stop_limit;
  Handle process;
  for (auto status = query_service(service.name); status && status->dwCurrentState != SERVICE_STOPPED;
       status = query_service(service.name)) {
    if (!process) process.reset(::OpenProcess(SYNCHRONIZE, FALSE, status->dwProcessId));
    if (system_clock().now() > deadline) fail("{} 没有停下来", service.name);
    if (status->dwCurrentState == SERVICE_RUNNING) attempt([&] { run_sc({"stop", service.name}); });
    system_clock().sleep(stop_poll);
  }
  // The process outlives its last report by a moment, and holds its program file until then.
  if (process) ::WaitForSingleObject(process.get(), static_cast<DWORD>(stop_limit.count()));
}

void unregister_service(const SystemService& service) {
  if (query_service(service.name)) run_sc({"delete", service.name});
}

// A running program cannot be deleted, but it can be moved out of its folder and deleted at the next boot.
bool remove_program_file(const fs::path& program) {
  if (remove_file(program)) return true;
  const fs::path aside = program.parent_path().parent_path() / (unique_name(1) + ".old");
  if (!::MoveFileExW(program.c_str(), aside.c_str(), 0)) return false;
  ::MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return true;
}

}  // namespace zelvik::platform
