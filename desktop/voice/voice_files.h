// The voice component on the disk: the speech library, its model, and the record of their install.
#pragma once

#include "base/clock.h"
#include "desktop/account/components.h"
#include "platform/environment.h"

namespace zelvik::voice {

/// What the recognizer loads, and the runtime that the library loads in turn. The component may hold more.
struct ComponentFiles {
  explicit ComponentFiles(const fs::path& folder)
      : library{folder / platform::library_file_name("sherpa-onnx-c-api")},
        runtime{folder / platform::library_file_name("onnxruntime")},
        model{folder / "model.int8.onnx"},
        tokens{folder / "tokens.txt"} {}

  std::array<fs::path, 4> all() const { return {library, runtime, model, tokens}; }

  fs::path library;
  fs::path runtime;
  fs::path model;
  fs::path tokens;
};

inline fs::path component_folder(const fs::path& data_dir) { return data_dir / account::voice_component.dir; }

/// Whether it is installed. Only sizes are compared: this runs at every press of the microphone.
bool voice_component_files(const fs::path& folder);

/// The files of the manifest that are not in the folder with their size, and what fetching them costs.
struct MissingFiles {
  std::vector<std::string> names;
  std::uint64_t download_bytes = 0;
};
MissingFiles missing_files(const fs::path& folder, const account::Manifest& manifest);

void voice_install(const AppState& state, webshell::EventSink& events);

/// Tries for about three seconds, since a virus scanner or an ending process may hold a file.
void delete_component(const fs::path& folder, Clock& clock);
/// Deletes a component of which the recognizer has that complaint, and answers what to tell the user.
std::string discard_broken_component(const fs::path& folder, const std::string& complaint);

}  // namespace zelvik::voice
