#include "platform/elevation.h"

#include <unistd.h>

#include "base/error.h"

namespace zelvik::platform {

CommandResult run_elevated(const fs::path& program, const std::vector<std::string>& arguments) {
  constexpr int pkexec_dismissed = 126;
  if (::geteuid() == 0) return run_command({program, arguments}, detail::elevation_limit);

  Command command{"/usr/bin/pkexec", arguments};
  command.arguments.insert(command.arguments.begin(), program.string());
  CommandResult result =
      with_context("无法运行 pkexec", [&] { return run_command(command, detail::elevation_limit); });
  if (result.exit_code == pkexec_dismissed) result.exit_code = elevation_declined;
  return result;
}

}  // namespace zelvik::platform
