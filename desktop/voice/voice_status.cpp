#include "desktop/voice/voice_status.h"

#include "desktop/voice/voice_files.h"

namespace zelvik::voice {

VoiceStatus voice_status(const AppState& state, const VoiceState& voice) {
  const fs::path folder = component_folder(state.data_dir);
  VoiceStatus status{.installed = voice_component_files(folder), .listening = voice.listening()};
  if (status.installed) return status;
  try {
    status.download_bytes =
        bytes_to_download(folder, account::fetch_component_manifest(state, account::voice_component));
  } catch (const Error& error) {
    status.error = error.chain();
  }
  return status;
}

}  // namespace zelvik::voice
