// Generated sound, and a component whose child follows a script, for the unit tests of dictation.
#pragma once

#include "base/testing/helpers.h"
#include "base/text.h"
#include "desktop/voice/samples.h"
#include "desktop/voice/voice_files.h"
#include "platform/files.h"

namespace zelvik::voice {

/// The root mean square of a constant is that constant.
inline Samples sound(float level, Duration length) { return Samples(samples_in(length), level); }
inline Samples speech(Duration length) { return sound(0.1f, length); }
inline Samples silence(Duration length) { return sound(0, length); }

template <class Sample>
std::string bytes_of(const std::vector<Sample>& samples) {
  return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(Sample)};
}

inline constexpr char ready[] = R"(say {"ready":"2.0.1"})";

inline fs::path test_recognizer() {
  return platform::current_program().parent_path() / platform::program_file_name("test-recognizer");
}

/// The orders are those of testing/test_recognizer.cpp.
inline void install_scripted(const fs::path& folder, const std::vector<std::string>& orders = {ready}) {
  platform::create_folder(folder);
  account::Manifest manifest;
  for (const fs::path& file : ComponentFiles{folder}.all()) {
    platform::write_file(file, "1234");
    manifest.files.push_back({.name = to_utf8(file.filename()), .size = 4});
  }
  platform::write_file(folder / "installed.json", compact(encode(manifest)));
  platform::write_file(folder / "script.txt", join(orders, "\n"));
}

}  // namespace zelvik::voice
