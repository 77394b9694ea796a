#include "platform/system_proxy.h"

#include "base/testing/helpers.h"
#include "platform/environment.h"

namespace zelvik::platform {
namespace {

TEST(SystemProxy, IsReallySetAndSwitchedOff) {
  // Keeps the desktop of whoever runs the tests out of it; under Wine the registry is the prefix's own.
  set_env("GSETTINGS_BACKEND", "memory");
  enable_system_proxy(17891);
  EXPECT_EQ(system_proxy_port(), 17891);
  disable_system_proxy();
  EXPECT_EQ(system_proxy_port(), std::nullopt);
}

TEST(SystemProxy, QuotesTheRegistryToolUnlessItsTextIsUnreadable) {
  EXPECT_EQ(detail::reg_failure_text({"add", "/f"}, {.exit_code = 1, .errors = " denied \r\n"}),
            "reg add /f 失败: denied");
  EXPECT_EQ(detail::reg_failure_text({"add"}, {.exit_code = 1, .errors = "\xbe\xdc\xbe\xf8"}),
            "reg add 失败: 退出码 1");
}

}  // namespace
}  // namespace zelvik::platform
