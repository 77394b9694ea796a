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

// What a letter is mapped to is asked of the system for each of these drives.
TEST(Path, ALocalPathIsOnTheDrivesThatWindowsMayOpenItOn) {
  const std::pair<const char*, std::vector<char>> cases[] = {
      {"m:/x.png", {'M'}},
      {"C:\\..\\..\\x", {'C'}},
      {"D:x", {'D'}},
      {" z:", {'Z'}},
      {"\\\\?\\m:\\x", {'M'}},
      {"//./m:/x", {'M'}},
      {"\\??\\D:\\x", {'D'}},
      {"\\\\.\\C:\\a\\..\\b.png", {'C'}},
      {"\\\\.\\C:\\.\\x\\..\\..\\m:\\y", {'C', 'M'}},
      {"x.png", {}},
      {"\\x\\y", {}},
      {"~/x", {}},
      {"\\\\host\\share\\x", {}},
      {"\\\\.\\C:\\..\\UNC\\host\\share", {}},
      {"\\\\.\\pipe\\x", {}},
  };
  for (const auto& [path, drives] : cases) EXPECT_EQ(drive_letters(path), drives) << path;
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
