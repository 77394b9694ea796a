// What the front end asks before it offers the voice component for download.
#pragma once

#include "desktop/account/components.h"
#include "desktop/voice/state.h"

namespace zelvik::voice {

struct VoiceStatus {
  bool installed = false;
  std::string platform{account::platform_name};
  std::uint64_t download_bytes = 0;
  /// Why the component cannot be downloaded now, in words.
  std::optional<std::string> error;
  /// The system's or the server's own text behind `error`; may be empty.
  std::string cause;
  bool listening = false;
  /// The manifest, and the names of its files still to download: with them a download's progress is
  /// told as one. Null and empty when installed or when fetching the manifest failed.
  std::optional<account::Manifest> available;
  std::vector<std::string> missing;

  static constexpr auto record() {
    using R = VoiceStatus;
    return Record{"VoiceStatus",
                  field("installed", &R::installed),
                  field("platform", &R::platform),
                  field("download_bytes", &R::download_bytes),
                  field("error", &R::error),
                  field("cause", &R::cause),
                  field("listening", &R::listening),
                  field("available", &R::available),
                  field("missing", &R::missing)};
  }
};

/// Asks the account server only when the component is not installed.
VoiceStatus voice_status(const AppState& state, const VoiceState& voice);

}  // namespace zelvik::voice
