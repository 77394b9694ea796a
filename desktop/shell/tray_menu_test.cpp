#include "desktop/shell/tray_menu.h"

#include <gtest/gtest.h>

namespace zelvik::shell {
namespace {

TEST(TrayMenu, HeaderToggleAndTooltipFollowTheState) {
  using enum ConnectionPhase;
  const struct {
    RuntimeState runtime;
    bool tun;
    const char *header, *toggle, *tooltip;
  } cases[] = {
      {{.phase = error, .node = "A"}, false, "连接失败", "连接", "连接失败"},
      {{.phase = connecting}, false, "连接中…", "连接中…", "连接中…"},
      {{.phase = connected, .node = "auto"},
       false,
       "已连接 · 系统代理 · auto",
       "断开连接",
       "已连接 · 系统代理 · auto"},
      {{.phase = connected, .node = "AUTO"}, true, "已连接 · TUN · 自动选择", "断开连接", "已连接 · TUN"},
      {{.phase = connected, .node = "AUTO", .auto_now = "A"},
       true,
       "已连接 · TUN · 自动 · A",
       "断开连接",
       "已连接 · TUN · A"},
      {{.phase = connected, .node = "A", .core_silent = true},
       false,
       "内核没有响应",
       "断开连接",
       "内核没有响应"},
  };
  for (const auto& [runtime, tun, header, toggle, tooltip] : cases) {
    const auto entries = tray_entries(runtime, {.tun = tun});
    EXPECT_EQ(entries[0].text, header);
    EXPECT_EQ(entries[2].text, toggle);
    EXPECT_EQ(entries[2].enabled, runtime.phase != connecting);
    EXPECT_EQ(tray_tooltip(runtime, {.tun = tun}), std::string{"Zelvik · "} + tooltip);
  }
}

// The core's mode is the one checked, whatever the settings say, and one it has not answered yet says so.
TEST(TrayMenu, TheModeInUseIsCheckedAndTheOnePendingSaysSo) {
  using enum RoutingMode;
  const struct {
    RuntimeState runtime;
    RoutingMode stored;
    const char *rule, *global;
    bool rule_checked;
  } cases[] = {
      {{}, global, "智能分流", "全局代理", false},
      {{.core_mode = rule, .mode_pending = global}, global, "智能分流", "全局代理（切换中…）", true},
      {{.core_mode = global, .mode_pending = rule}, rule, "智能分流（切换中…）", "全局代理", false},
  };
  for (const auto& [runtime, stored, rule_text, global_text, rule_checked] : cases) {
    const auto entries = tray_entries(runtime, {.mode = stored});
    EXPECT_EQ(entries[4].text, rule_text);
    EXPECT_EQ(entries[5].text, global_text);
    EXPECT_EQ(entries[4].checked, rule_checked);
    EXPECT_EQ(entries[5].checked, !rule_checked);
  }
}

}  // namespace
}  // namespace zelvik::shell
