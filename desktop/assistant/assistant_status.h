// The front end's one view of the assistant. It says whether there is an API key, never what it is.
#pragma once

#include "desktop/assistant/agent.h"
#include "desktop/state/app_state.h"

namespace zelvik::assistant {

// A snapshot that is encoded for the front end. Its values do not follow later changes, so the
// front end has to ask again.
struct AssistantStatus {
  bool running = false;
  // Set if the engine ran and told its version. Otherwise binary_error holds the reason, and this
  // is empty.
  std::optional<std::string> binary_version;
  std::optional<std::string> binary_error;
  // Empty if no node program was found.
  std::optional<fs::path> node_path;
  // This flag and the next two say that the server's path was found, not that the server runs.
  bool mcp_playwright = false;
  bool mcp_computer_use = false;
  bool mcp_imagegen = false;
  ComputerConfig computer;
  // Worked out from the computer settings above, so it changes with them.
  std::string instructions;
  fs::path codex_home;
  fs::path default_cwd;
  std::string base_url;
  std::string model;
  // As it stands in the settings. default_cwd is given separately and does not replace it here.
  std::string cwd;
  bool has_key = false;
  bool managed = false;
  // True only if a profile is present and its document has an "assistant" entry.
  bool managed_available = false;
  std::vector<std::string> projects;

  static constexpr auto record() {
    using R = AssistantStatus;
    // Pairs each member with its name in the encoded form. A new member needs a line here to reach
    // the front end.
    return Record{"AssistantStatus",
                  field("running", &R::running),
                  field("binary_version", &R::binary_version),
                  field("binary_error", &R::binary_error),
                  field("node_path", &R::node_path),
                  field("mcp_playwright", &R::mcp_playwright),
                  field("mcp_computer_use", &R::mcp_computer_use),
                  field("mcp_imagegen", &R::mcp_imagegen),
                  field("computer", &R::computer),
                  field("instructions", &R::instructions),
                  field("codex_home", &R::codex_home),
                  field("default_cwd", &R::default_cwd),
                  field("base_url", &R::base_url),
                  field("model", &R::model),
                  field("cwd", &R::cwd),
                  field("has_key", &R::has_key),
                  field("managed", &R::managed),
                  field("managed_available", &R::managed_available),
                  field("projects", &R::projects)};
  }
};

/// Runs the agent program to learn its version. Never fails.
AssistantStatus assistant_status(const AppState& state, const Places& places, const AssistantState& agent);

}  // namespace zelvik::assistant
