#include "platform/system_service.h"

#include <csignal>
#include <thread>

#include "base/error.h"
#include "platform/files.h"
#include "platform/linux/signals.h"
#include "platform/process.h"

namespace zelvik::platform {
namespace {

constexpr Duration stop_limit = 30s;

}  // namespace

fs::path programs_folder() { return "/opt"; }

int run_as_service(const std::string&, const std::function<int(std::stop_token)>& body) {
  // Blocked before any other thread exists, so that only the waiting one receives them.
  sigset_t endings;
  ::sigemptyset(&endings);
  for (const int signal : {SIGTERM, SIGINT}) ::sigaddset(&endings, signal);
  ::pthread_sigmask(SIG_BLOCK, &endings, nullptr);

  std::stop_source stop;
  std::thread{[stop, endings]() mutable {
    int signal = 0;
    ::sigwait(&endings, &signal);
    stop.request_stop();
  }}.detach();
  return body(stop.get_token());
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

// Nothing is registered here: the service is known by its program file alone.
void unregister_service(const SystemService&) {}

bool remove_program_file(const fs::path& program) { return remove_file(program); }

}  // namespace zelvik::platform
