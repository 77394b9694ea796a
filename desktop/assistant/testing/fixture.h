// An installation in a scratch folder, for the assistant's unit tests.
#pragma once

#include "desktop/assistant/agent.h"
#include "desktop/state/testing/fixtures.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace zelvik::assistant {

inline constexpr char browser_server[] =
    "program/resources/mcp/playwright/node_modules/@playwright/mcp/cli.js";
inline constexpr char desktop_server[] =
    "program/resources/mcp/computer-use/node_modules/@zavora-ai/computer-use-mcp/dist/launch.js";

class AssistantTest : public StateTest {
 protected:
  /// Writes a file under the scratch folder, which is also the data folder.
  fs::path put(std::string_view name, std::string_view content = "") {
    platform::create_folder((dir / name).parent_path());
    platform::write_file(dir / name, content);
    return dir / name;
  }

  /// Installs testing/test_engine.cpp as a program of the engine.
  void install(std::string_view name) {
    platform::create_folder(places.engine_dir());
    fs::copy_file(platform::current_program().parent_path() / platform::program_file_name("test-engine"),
                  places.engine_dir() / platform::program_file_name(name));
  }

  void configure(AssistantConfig config) {
    if (config.cwd.empty()) config.cwd = to_utf8(dir / "工作");
    state.settings.update([&](Settings& settings) { settings.assistant = config; });
  }

  Places places{dir.path(), dir / "program", dir / "下载"};
  AssistantState agent{places, state.settings, events};
};

}  // namespace zelvik::assistant
