// The engine: the agent's programs and Node.js, downloaded unless they came with the installation.
#pragma once

#include "desktop/account/components.h"
#include "desktop/assistant/places.h"

namespace zelvik::assistant {

struct EngineStatus {
  /// The agent can run.
  bool installed = false;
  /// There is nothing left to download.
  bool complete = false;
  std::string platform{account::platform_name};
  std::optional<account::Manifest> available;
  /// Why there is no manifest, in words.
  std::optional<std::string> error;
  /// The system's or the server's own text behind `error`; may be empty.
  std::string cause;
  std::uint64_t download_bytes = 0;
  std::vector<std::string> missing;

  static constexpr auto record() {
    using R = EngineStatus;
    return Record{"EngineStatus",
                  field("installed", &R::installed),
                  field("complete", &R::complete),
                  field("platform", &R::platform),
                  field("available", &R::available),
                  field("error", &R::error),
                  field("cause", &R::cause),
                  field("download_bytes", &R::download_bytes),
                  field("missing", &R::missing)};
  }
};

/// Asks the account server only when a program is missing. Never fails.
EngineStatus assistant_engine_status(const AppState& state, const Places& places);

void assistant_engine_install(const AppState& state, const Places& places, webshell::EventSink& events);

}  // namespace zelvik::assistant
