/*
 * Gathers what is known of the engine, the tool servers and the settings into one AssistantStatus.
 * The version comes from running the engine, so a call can block for as long as version_limit. A
 * failure there becomes text in the answer, and the other fields are filled in regardless.
 */
#include "desktop/assistant/assistant_status.h"

#include "desktop/assistant/instructions.h"
#include "desktop/assistant/model_endpoint.h"
#include "platform/process.h"

namespace zelvik::assistant {
namespace {

/// Generous, since a virus scanner reads all of a newly downloaded program before it may run.
constexpr Duration version_limit = 30s;

// The version is the last word of the output: "codex 1.2.3" gives "1.2.3".
std::string engine_version(const Places& places) {
  const platform::Command command{.program = places.codex_exe_path(), .arguments = {"--version"}};
  const auto result =
      with_context("无法运行 codex", [&] { return platform::run_command(command, version_limit); });
  // A program that runs but reports failure has no version, whatever it printed.
  if (result.exit_code != 0) fail("codex --version 失败");
  const std::string output = to_utf8_lossy(result.output);
  const auto words = split_words(output);
  // No output at all gives an empty version, not an error.
  return std::string{words.empty() ? "" : words.back()};
}

}  // namespace

AssistantStatus assistant_status(const AppState& state, const Places& places, const AssistantState& agent) {
  std::optional<std::string> version, version_error;
  // Leaves exactly one of the two set: the version, or the reason why there is none.
  try {
    version = engine_version(places);
  } catch (const Error& error) {
    version_error = error.what();
  }

  // Read after the slow part, so that a change made meanwhile is in the answer.
  const Settings settings = state.settings.snapshot();
  // Refers into the snapshot above, which must live as long as this is used.
  const AssistantConfig& config = settings.assistant;
  return {
      .running = agent.running(),
      .binary_version = version,
      .binary_error = version_error,
      .node_path = places.find_node(),
      .mcp_playwright = places.browser_server_path().has_value(),
      .mcp_computer_use = places.desktop_server_path().has_value(),
      .mcp_imagegen = places.imagegen_server_path().has_value(),
      .computer = settings.computer,
      .instructions = assistant_instructions(settings.computer),
      .codex_home = places.codex_home(),
      .default_cwd = default_work_dir(),
      .base_url = config.base_url,
      .model = config.model,
      .cwd = config.cwd,
      .has_key = has_key(config),
      .managed = config.managed,
      .managed_available = state.profile.with(
          [](const auto& profile) { return profile && profile->document.contains("assistant"); }),
      .projects = config.projects,
  };
}

}  // namespace zelvik::assistant
