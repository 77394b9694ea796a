// A scratch folder to fill with files, beside the application state.
#pragma once

#include "desktop/state/testing/fixtures.h"
#include "platform/files.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::files {

inline const std::string png_bytes = "\x89PNG\r\n\x1a\n";

class FilesTest : public StateTest {
 protected:
  std::string path(std::string_view name) const { return to_utf8(dir / name); }

  /// Writes a file with its folders, and answers its path.
  std::string put(std::string_view name, std::string_view bytes = "x") const {
    platform::create_folder((dir / name).parent_path());
    platform::File{dir / name, platform::File::Mode::write}.write(bytes);
    return path(name);
  }

  /// A file of any size that costs nothing to make.
  std::string put_padded(std::string_view name, std::uint64_t size, std::string_view start = "") const {
    fs::resize_file(path_from_utf8(put(name, start)), size);
    return path(name);
  }

  std::string content(std::string_view name) const { return platform::read_file(dir / name); }

  /// False where the system lets this user make no links.
  [[nodiscard]] bool link(std::string_view name, std::string_view target) const {
    std::error_code error;
    fs::create_symlink(dir / target, dir / name, error);
    return !error;
  }

  const platform::ScopedEnv home{"HOME", to_utf8(dir.path())};
};

}  // namespace zelvik::files
