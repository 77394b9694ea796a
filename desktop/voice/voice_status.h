// What the front end asks before it offers the voice component for download.
#pragma once

#include "desktop/account/components.h"
#include "desktop/voice/state.h"

namespace zelvik::voice {

struct VoiceStatus {
  bool installed = false;
  std::string platform{account::platform_name};
  std::uint64_t download_bytes = 0;
  /// Why the component cannot be downloaded now.
  std::optional<std::string> error;
  bool listening = false;

  static constexpr auto record() {
    using R = VoiceStatus;
    return Record{"VoiceStatus",
                  field("installed", &R::installed),
                  field("platform", &R::platform),
                  field("download_bytes", &R::download_bytes),
                  field("error", &R::error),
                  field("listening", &R::listening)};
  }
};

/// Asks the account server only when the component is not installed.
VoiceStatus voice_status(const AppState& state, const VoiceState& voice);

}  // namespace zelvik::voice
