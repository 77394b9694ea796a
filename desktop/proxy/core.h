// The proxy core as a child of this program, and the last lines of either kind of core.
#pragma once

#include <deque>
#include <thread>

#include "desktop/proxy/machine.h"
#include "desktop/state/file_logger.h"
#include "ipc/core_program.h"

namespace zelvik::proxy {

using ipc::core_program_name;

fs::path locate_core_exe(const Machine& machine);

/// Ends the cores that an earlier run of this installation left behind.
void end_leftover_cores(const Machine& machine);

struct CoreFiles {
  fs::path program;
  fs::path config;
  fs::path working_folder;
};

/// `version` is the program's own, which a refusal names.
void check_core_config(const CoreFiles& files, const std::optional<std::string>& version);
/// Nothing when the core will not say.
std::optional<std::string> core_program_version(const fs::path& program);

/// A running core, whose output goes to the log page. Dropping it stops it.
class CoreChild {
 public:
  CoreChild(const CoreFiles& files, RecentLog& recent_log);
  ~CoreChild();

  /// Once this has answered false, the core's last words are in the log.
  bool running();
  /// The last lines that the core itself wrote, as it wrote them.
  std::vector<std::string> last_lines(std::size_t count) const;

  using Lines = Guarded<std::deque<std::string>>;

 private:
  /// Shared with the readers, which may outlive a core that cannot be ended.
  std::shared_ptr<Lines> said_ = std::make_shared<Lines>();
  /// Before the child, so that they are joined after it has closed their pipes.
  std::vector<std::jthread> readers_;
  platform::Child child_;
};

/// The last lines of the core that the service runs, as it wrote them; none when its log cannot be read.
std::vector<std::string> service_core_lines(std::size_t count);
/// The same lines as the log page shows them.
std::vector<std::string> service_core_log_tail(std::size_t count);

}  // namespace zelvik::proxy
