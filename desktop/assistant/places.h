// Where the assistant's programs, scripts and folders are.
#pragma once

#include <optional>
#include <string_view>

#include "base/path.h"
#include "desktop/state/settings.h"

namespace zelvik::assistant {

class Places {
 public:
  /// For the running program.
  explicit Places(fs::path data_dir);
  /// The program's folder also holds its resources. Without `downloads` the system is asked each time.
  Places(fs::path data_dir, fs::path program_dir, std::optional<fs::path> downloads = {});
  Places(const Places&) = delete;

  fs::path codex_home() const { return data_dir_ / "codex"; }
  fs::path engine_dir() const { return data_dir_ / "engine"; }
  fs::path browser_profile() const { return data_dir_ / "browser"; }
  fs::path live_dir() const { return data_dir_ / "live"; }
  fs::path live_events() const { return live_dir() / "events.jsonl"; }
  /// Fails when the user has none.
  fs::path downloads_dir() const;

  /// A program beside ours, or else in the engine folder.
  std::optional<fs::path> find_tool_exe(std::string_view name) const;
  /// Fails when the engine has not been downloaded.
  fs::path codex_exe_path() const;
  /// Our own Node.js, or else one installed on the system.
  std::optional<fs::path> find_node() const;

  std::optional<fs::path> browser_server_path() const;
  std::optional<fs::path> desktop_server_path() const;
  std::optional<fs::path> imagegen_server_path() const;
  std::optional<fs::path> live_relay_path() const;

 private:
  std::optional<fs::path> mcp_script_path(std::string_view server, std::string_view package_file) const;
  std::optional<fs::path> resource_path(const fs::path& file) const;

  fs::path data_dir_;
  fs::path program_dir_;
  std::optional<fs::path> downloads_;
};

/// The user's local application data; only Windows has it.
std::optional<fs::path> local_data_dir();

fs::path default_work_dir();
/// The folder that the user chose, or the default one.
fs::path work_dir(const AssistantConfig& config);
fs::path image_output_dir(const AssistantConfig& config);

}  // namespace zelvik::assistant
