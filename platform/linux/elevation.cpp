#include "platform/elevation.h"

#include <unistd.h>

#include "base/error.h"
#include "platform/environment.h"

namespace zelvik::platform {

CommandResult run_elevated(const fs::path& program, const std::vector<std::string>& arguments) {
  constexpr int pkexec_dismissed = 126;
  if (::geteuid() == 0) return run_command({program, arguments}, detail::elevation_limit);

  Command command{"/usr/bin/pkexec"};
#ifdef ZELVIK_TEST_HOOKS
  // pkexec clears the environment, and the service must land where the desktop will look for it.
  if (const auto folder = get_env("ZELVIK_SERVICE_DIR"))
    command.arguments = {"env", "ZELVIK_SERVICE_DIR=" + *folder};
#endif
  command.arguments.push_back(program.string());
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  CommandResult result =
      with_context("无法运行 pkexec", [&] { return run_command(command, detail::elevation_limit); });
  if (result.exit_code == pkexec_dismissed) result.exit_code = elevation_declined;
  return result;
}

}  // namespace zelvik::platform
