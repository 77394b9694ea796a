#include "base/path.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace zelvik::embedded {
std::string_view local_paths();
}

namespace zelvik {
namespace {

// The front end judges the same table, so that what it draws and what is read agree.
TEST(Path, OnlyAPlaceOnADriveIsLocalAfterWindowsHasResolvedThePath) {
  const Json cases = parse_json(embedded::local_paths());
  for (const std::string path : cases.at("local")) EXPECT_FALSE(is_network_path(path)) << path;
  for (const std::string path : cases.at("elsewhere")) EXPECT_TRUE(is_network_path(path)) << path;
}

TEST(Path, DeviceNamesAreTheirStemWhateverFollowsIt) {
  for (const char* name : {"nul", "NUL.txt", "nul .txt", "Com1", "lpt9.tar.gz", "con:x", "conin$", "COM²"}) {
    EXPECT_TRUE(is_device_name(name)) << name;
  }
  for (const char* name : {"", "null", "com", "com10", "lpt", "console.txt", "x.nul", "_nul"}) {
    EXPECT_FALSE(is_device_name(name)) << name;
  }
}

}  // namespace
}  // namespace zelvik
