/*
 * Reports whether dictation can start and, if the component is not installed, what is left to
 * download; a failed fetch becomes part of the answer instead of an exception.
 */
#include "desktop/voice/voice_status.h"

#include "base/trouble.h"
#include "desktop/voice/voice_files.h"

namespace zelvik::voice {

VoiceStatus voice_status(const AppState& state, const VoiceState& voice) {
  const fs::path folder = component_folder(state.data_dir);
  VoiceStatus status{.installed = voice_component_files(folder), .listening = voice.listening()};
  if (status.installed) return status;
  try {
    account::Manifest manifest = account::fetch_component_manifest(state, account::voice_component);
    // Compared before the manifest is moved into the status, which leaves the local one
    // unspecified.
    MissingFiles missing = missing_files(folder, manifest);
    status.download_bytes = missing.download_bytes;
    status.missing = std::move(missing.names);
    status.available = std::move(manifest);
  } catch (const Error& error) {
    const Trouble trouble = trouble_of(error);
    status.error = trouble.text;
    status.cause = trouble.cause;
  }
  return status;
}

}  // namespace zelvik::voice
