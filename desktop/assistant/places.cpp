#include "desktop/assistant/places.h"

#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/file_status.h"

namespace zelvik::assistant {
namespace {

std::optional<fs::path> first_file(const std::vector<fs::path>& candidates) {
  for (const fs::path& candidate : candidates) {
    if (platform::is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> folder_in(const std::string& variable) {
  const auto value = platform::get_env(variable);
  return value ? std::optional{path_from_utf8(*value)} : std::nullopt;
}

}  // namespace

Places::Places(fs::path data_dir) : Places{std::move(data_dir), platform::current_program().parent_path()} {}

Places::Places(fs::path data_dir, fs::path program_dir, std::optional<fs::path> downloads)
    : data_dir_{std::move(data_dir)},
      program_dir_{std::move(program_dir)},
      downloads_{std::move(downloads)} {}

fs::path Places::downloads_dir() const {
  if (downloads_) return *downloads_;
  if (const auto known = platform::user_folder(platform::UserFolder::downloads)) return *known;
  if (const auto home = platform::user_folder(platform::UserFolder::home)) return *home / "Downloads";
  fail("找不到下载文件夹");
}

std::optional<fs::path> Places::find_tool_exe(std::string_view name) const {
  const std::string file = platform::program_file_name(name);
  return first_file({program_dir_ / file, engine_dir() / file});
}

fs::path Places::codex_exe_path() const {
  if (auto program = find_tool_exe("codex")) return *program;
  fail("助手引擎尚未下载");
}

std::optional<fs::path> Places::find_node() const {
  if (auto own = find_tool_exe("node")) return own;
  const fs::path node = fs::path{"nodejs"} / platform::program_file_name("node");
  std::vector<fs::path> installed;
  if (const auto root = folder_in("ProgramFiles")) installed.push_back(*root / node);
  if (const auto root = local_data_dir()) installed.push_back(*root / "Programs" / node);
  return first_file(installed);
}

std::optional<fs::path> Places::browser_server_path() const {
  return mcp_script_path("playwright", "@playwright/mcp/cli.js");
}

std::optional<fs::path> Places::desktop_server_path() const {
  return mcp_script_path("computer-use", "@zavora-ai/computer-use-mcp/dist/launch.js");
}

std::optional<fs::path> Places::imagegen_server_path() const {
  return resource_path(fs::path{"imagegen"} / "server.mjs");
}

std::optional<fs::path> Places::live_relay_path() const {
  return resource_path(fs::path{"live"} / "proxy.mjs");
}

std::optional<fs::path> Places::mcp_script_path(std::string_view server,
                                                std::string_view package_file) const {
  for (const fs::path& servers : {program_dir_ / "resources" / "mcp", program_dir_ / "mcp"}) {
    if (platform::is_folder(servers)) return first_file({servers / server / "node_modules" / package_file});
  }
  return std::nullopt;
}

std::optional<fs::path> Places::resource_path(const fs::path& file) const {
  return first_file({program_dir_ / "resources" / file, program_dir_ / file});
}

std::optional<fs::path> local_data_dir() { return folder_in("LOCALAPPDATA"); }

fs::path default_work_dir() {
  return folder_in("HOME").value_or(folder_in("USERPROFILE").value_or(".")) / "Documents" / "Zelvik";
}

fs::path work_dir(const AssistantConfig& config) {
  const std::string_view chosen = trim(config.cwd);
  return chosen.empty() ? default_work_dir() : path_from_utf8(chosen);
}

fs::path image_output_dir(const AssistantConfig& config) { return work_dir(config) / path_from_utf8("图片"); }

}  // namespace zelvik::assistant
