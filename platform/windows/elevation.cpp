#include "platform/elevation.h"

#include "platform/windows/win32.h"

namespace zelvik::platform {

CommandResult run_elevated(const fs::path& program, const std::vector<std::string>& arguments) {
  const Command command{system_folder() / "WindowsPowerShell" / "v1.0" / "powershell.exe",
                        {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command",
                         detail::elevation_script(program, arguments)}};
  return with_context("无法运行 PowerShell", [&] { return run_command(command, detail::elevation_limit); });
}

}  // namespace zelvik::platform
