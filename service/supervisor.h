// The one proxy core that the service runs, and the lease that keeps it running.
#pragma once

#include "base/clock.h"
#include "base/guarded.h"
#include "ipc/protocol.h"
#include "service/directory.h"

namespace zelvik::service {

using ipc::LEASE_TIMEOUT;

struct CoreStatus {
  std::uint32_t pid = 0;
  std::uint64_t uptime_secs = 0;
};

/// Any thread may call. Starts and stops take turns; a status never waits for them. No core outlives
/// its supervisor.
class Supervisor {
 public:
  Supervisor(Directory dir, Clock& clock);
  ~Supervisor();

  /// Replaces a running core, but only once the new configuration has passed every check.
  void start_core(Json config, const std::vector<ipc::RuleSetFile>& rulesets);
  void stop_core();
  /// Nothing when no core runs.
  std::optional<CoreStatus> core_status();

  void renew_lease() { lease_.set(clock_.now()); }
  /// To be called every few seconds. A long gap between calls means that the computer slept, and the
  /// desktop with it, so that renews the lease.
  void stop_core_if_abandoned();

 private:
  struct CoreProcess;

  void end_core();

  const Directory dir_;
  Clock& clock_;
  std::mutex changing_;
  Instant last_check_ = clock_.now();  // Under `changing_`.
  Guarded<std::unique_ptr<CoreProcess>> core_;
  Guarded<Instant> lease_{clock_.now()};
};

}  // namespace zelvik::service
