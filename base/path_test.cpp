#include "base/path.h"

#include <gtest/gtest.h>

namespace zelvik {
namespace {

TEST(Path, OnlyTheDeviceFormOfADriveIsLocalAfterTwoSeparators) {
  for (const char* path : {R"(\\server\share\a.png)", "//host/x", R"(\/h)", R"(\\?\UNC\server\share)",
                           R"(\\?\C:x)", R"(\\.\pipe\x)", R"(\??\UNC\server\share)", "//"}) {
    EXPECT_TRUE(is_network_path(path)) << path;
  }
  for (const char* path : {"", "/", "/home/x", R"(C:\\x)", R"(\\?\C:\x.png)", R"(\\.\C:/x.png)", "//?/c:"}) {
    EXPECT_FALSE(is_network_path(path)) << path;
  }
}

TEST(Path, OnlyAPlaceOnADriveIsNoDeviceInTheDeviceNamespace) {
  for (const char* path : {R"(\\.\pipe\x)", "//./pipe/x", R"(\/.\pipe\x)", R"(\\.\C:\x.html)", R"(\\.\COM1)",
                           R"(\\?\UNC\server\share\x)", R"(\\?\GLOBALROOT\Device\Null)", R"(\\?\C:)",
                           R"(\\?\Volume{0}\x)", R"(\??\pipe\x)", "//?/c:x", R"(\\.)"}) {
    EXPECT_TRUE(is_device_path(path)) << path;
  }
  for (const char* path : {"", "/", "/home/x", R"(C:\x)", R"(\\server\share\x)", R"(\\?\C:\x.html)",
                           "//?/c:/x", R"(\??\D:\x)", "//", "~/site"}) {
    EXPECT_FALSE(is_device_path(path)) << path;
  }
}

}  // namespace
}  // namespace zelvik
