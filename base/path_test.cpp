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

}  // namespace
}  // namespace zelvik
