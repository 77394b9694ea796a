#include "platform/system_service.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "base/error.h"
#include "base/guarded.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/linux/signals.h"
#include "platform/process.h"

namespace zelvik::platform {
namespace {

constexpr Duration stop_limit = 30s;

Guarded<std::optional<std::string>> cause_of_stop;

fs::path pid_file_of(const std::string& name, const fs::path& program) {
  return program.parent_path() / (name + ".pid");
}

}  // namespace

fs::path programs_folder() { return "/opt"; }

int run_as_service(const std::string& name, const std::function<int(std::stop_token)>& body) {
  // Blocked before any other thread exists, so that only the waiting one receives them.
  sigset_t endings;
  ::sigemptyset(&endings);
  for (const int signal : {SIGTERM, SIGINT}) ::sigaddset(&endings, signal);
  ::pthread_sigmask(SIG_BLOCK, &endings, nullptr);

  std::stop_source stop;
  std::thread{[stop, endings]() mutable {
    int signal = 0;
    ::sigwait(&endings, &signal);
    cause_of_stop.set(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    stop.request_stop();
  }}.detach();

  const fs::path pid_file = pid_file_of(name, current_program());
  write_atomic(pid_file, std::to_string(::getpid()));
  const ScopeExit gone{[&] { remove_file(pid_file); }};
  return body(stop.get_token());
}

std::optional<std::string> stop_cause() { return cause_of_stop.get(); }

std::optional<std::uint32_t> service_process(const SystemService& service) {
  const auto pid = parse_integer<std::uint32_t>(
      trim(try_read_file(pid_file_of(service.name, service.program)).value_or("")));
  // Another user's process may not be signalled, but it is there.
  if (!pid || *pid == 0 || (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno != EPERM)) return std::nullopt;
  return pid;
}

void start_service(const SystemService& service) {
  with_context(fmt::format("无法运行 {}", service.program), [&] {
    spawn_detached({.program = service.program, .arguments = {"run"}, .working_folder = "/"});
  });
}

void stop_service(const SystemService& service) {
  if (!signal_processes_of(service.program, SIGTERM, stop_limit).all_ended)
    fail("{} 没有停下来", service.name);
}

// Nothing is registered here: the service is known by its program file, and while it runs by its pid file.
void unregister_service(const SystemService& service) {
  remove_file(pid_file_of(service.name, service.program));
}

bool remove_program_file(const fs::path& program) { return remove_file(program); }

}  // namespace zelvik::platform
