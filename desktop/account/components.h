// The parts of the product that are downloaded after it is installed, against signed manifests.
#pragma once

#include <stop_token>

#include "desktop/account/manifest.h"
#include "desktop/state/app_state.h"
#include "desktop/state/event_names.h"
#include "webshell/event_sink.h"

namespace zelvik::account {

inline constexpr std::string_view platform_name = "x86_64-pc-windows-msvc";

struct ComponentSpec {
  /// The folder under the data directory.
  std::string_view dir;
  /// Where the account server keeps the manifests.
  std::string_view path;
  /// Carries a DownloadProgress.
  std::string_view event;
  /// The component's name in texts for the user.
  std::string_view label;
};

inline constexpr ComponentSpec engine_component{"engine", "/v1/assistant/engine",
                                                event_name::assistant_engine_progress, "引擎"};
inline constexpr ComponentSpec voice_component{"voice", "/v1/voice/engine", event_name::voice_progress,
                                               "语音组件"};

struct DownloadProgress {
  std::string name;
  /// The file's place in the manifest, from 0, and the number of files.
  std::size_t index = 0;
  std::size_t total = 0;
  std::uint64_t done_bytes = 0;
  std::uint64_t total_bytes = 0;

  static constexpr auto record() {
    using R = DownloadProgress;
    return Record{"DownloadProgress",
                  field("name", &R::name),
                  field("index", &R::index),
                  field("total", &R::total),
                  field("done_bytes", &R::done_bytes),
                  field("total_bytes", &R::total_bytes)};
  }
};

// The failures of both functions say in words what went wrong and what to do; the server's or the
// system's own text is their cause.

/// Accepts only a manifest that was signed with the key of the access code.
Manifest fetch_component_manifest(const AppState& state, const ComponentSpec& spec);

/// Downloads the files that are missing or differ, one by one; those done before a failure stay. A
/// second install of the same component waits for the first.
void install_component_files(const AppState& state, webshell::EventSink& events, const ComponentSpec& spec,
                             const Manifest& manifest, std::stop_token stop = {});

}  // namespace zelvik::account
