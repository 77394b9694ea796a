#include "service/supervisor.h"

#include <thread>

#include "base/log.h"
#include "base/tasks.h"
#include "platform/process.h"
#include "service/core_files.h"

namespace zelvik::service {
namespace {

constexpr Duration stop_limit = 5s;
constexpr Duration longest_gap_awake = 30s;

platform::Command run_command_for(const Directory& dir) {
  return {dir.core_program(),
          {"run", "-c", to_utf8(dir.config()), "-D", to_utf8(dir.work()), "--disable-color"}};
}

}  // namespace

/// A running core whose output goes to core.log.
struct Supervisor::CoreProcess {
  CoreProcess(const Directory& dir, platform::File log, Instant started)
      : log_file{std::move(log)}, child{run_command_for(dir)}, started{started} {
    child.input.reset();
    for (platform::Pipe* pipe : {child.output.get(), child.errors.get()}) {
      readers.spawn("core output", [this, pipe] {
        // A full disk costs the lines, but must not block the core on its pipe.
        platform::read_lines(
            *pipe, [&](std::string line) { attempt([&] { log_file.lock()->write(line + "\n"); }); });
      });
    }
  }

  // The readers end only when the core has.
  ~CoreProcess() { child.kill(); }

  Guarded<platform::File> log_file;
  platform::Child child;
  Instant started;
  Tasks readers;
};

Supervisor::Supervisor(Directory dir, Clock& clock) : dir_{std::move(dir)}, clock_{clock} {}

Supervisor::~Supervisor() { stop_core(); }

void Supervisor::start_core(Json config, const std::vector<ipc::RuleSetFile>& rulesets) {
  std::scoped_lock lock{changing_};
  stage_core_files(dir_, std::move(config), rulesets);
  end_core();
  use_staged_core_files(dir_);

  auto log_file =
      with_context("create core.log", [&] { return create_restricted(dir_.core_log(), dir_.users()); });
  auto core = with_context("无法启动 sing-box", [&] {
    return std::make_unique<CoreProcess>(dir_, std::move(log_file), clock_.now());
  });
  log::info("core started, pid {}", core->child.id());
  core_.set(std::move(core));
  renew_lease();
}

void Supervisor::stop_core() {
  std::scoped_lock lock{changing_};
  end_core();
}

void Supervisor::end_core() {
  auto core = core_.exchange(nullptr);
  if (!core) return;
  const std::uint32_t pid = core->child.id();
  core->child.request_stop();
  if (core->child.wait_for(stop_limit)) return log::info("core stopped, pid {}", pid);
  core->child.kill();
  log::info("core killed after timeout, pid {}", pid);
  // One that not even that ends is stuck in the system, and holds its output, and so its readers, open.
  // They are left to end with it, so that the next start need not wait for them.
  if (!core->child.wait_for(0ms)) std::thread{[stuck = std::move(core)] {}}.detach();
}

std::optional<CoreStatus> Supervisor::core_status() {
  std::unique_ptr<CoreProcess> ended;  // Dropped after the lock.
  const auto core = core_.lock();
  if (*core && (*core)->child.wait_for(0ms)) ended = std::move(*core);
  if (!*core) return std::nullopt;
  return CoreStatus{(*core)->child.id(), static_cast<std::uint64_t>((clock_.now() - (*core)->started) / 1s)};
}

void Supervisor::stop_core_if_abandoned() {
  std::scoped_lock lock{changing_};
  const Instant now = clock_.now();
  if (now - std::exchange(last_check_, now) > longest_gap_awake) renew_lease();
  if (!core_status() || now - lease_.get() <= LEASE_TIMEOUT) return;
  log::info("lease expired (app gone?), stopping core");
  end_core();
}

}  // namespace zelvik::service
