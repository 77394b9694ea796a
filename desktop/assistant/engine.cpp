#include "desktop/assistant/engine.h"

#include "base/trouble.h"
#include "platform/file_status.h"

namespace zelvik::assistant {

EngineStatus assistant_engine_status(const AppState& state, const Places& places) {
  const bool installed = places.find_tool_exe("codex") && places.find_tool_exe("codex-code-mode-host");
  EngineStatus status{.installed = installed, .complete = installed};
  if (installed && places.find_tool_exe("node")) return status;

  try {
    status.available = account::fetch_component_manifest(state, account::engine_component);
  } catch (const Error& error) {
    const Trouble trouble = trouble_of(error);
    status.error = trouble.text;
    status.cause = trouble.cause;
    return status;
  }
  for (const account::EngineFile& file : status.available->files) {
    const auto present = platform::try_file_status(places.engine_dir() / path_from_utf8(file.name));
    if (present && present->size == file.size) continue;
    status.missing.push_back(file.name);
    status.download_bytes += file.size;
  }
  status.complete = status.missing.empty();
  return status;
}

void assistant_engine_install(const AppState& state, const Places& places, webshell::EventSink& events) {
  const account::Manifest manifest = account::fetch_component_manifest(state, account::engine_component);
  account::install_component_files(state, events, account::engine_component, manifest);

  // The Linux host cannot run a program without this right. Windows has no such right, and ignores it.
  for (const account::EngineFile& file : manifest.files) {
    std::error_code ignored;
    fs::permissions(places.engine_dir() / path_from_utf8(file.name), fs::perms::owner_exec,
                    fs::perm_options::add, ignored);
  }
}

}  // namespace zelvik::assistant
