#include "desktop/shell/tray_menu.h"

namespace zelvik::shell {
namespace {

using platform::MenuEntry;

MenuEntry toggle_entry(ConnectionPhase phase) {
  switch (phase) {
    case ConnectionPhase::connecting: return {.id = "toggle", .text = "连接中…", .enabled = false};
    case ConnectionPhase::connected: return {.id = "toggle", .text = "断开连接"};
    case ConnectionPhase::disconnecting: return {.id = "toggle", .text = "断开中…", .enabled = false};
    default: return {.id = "toggle", .text = "连接"};
  }
}

std::optional<std::string> header_node(const RuntimeState& runtime) {
  if (runtime.node != auto_node) return runtime.node;
  return runtime.auto_now ? "自动 · " + *runtime.auto_now : "自动选择";
}

/// A connection whose core no longer answers carries nothing, so the tray names that instead.
std::string shown_status(const RuntimeState& runtime, const std::optional<std::string>& node, bool tun) {
  if (runtime.phase == ConnectionPhase::connected && runtime.core_silent) return "内核没有响应";
  return tray_status_text(runtime.phase, node, tun);
}

}  // namespace

std::string tray_status_text(ConnectionPhase phase, const std::optional<std::string>& node, bool tun) {
  switch (phase) {
    case ConnectionPhase::idle: return "未连接";
    case ConnectionPhase::connecting: return "连接中…";
    case ConnectionPhase::disconnecting: return "断开中…";
    case ConnectionPhase::error: return "连接失败";
    case ConnectionPhase::connected: break;
  }
  const char* way = tun ? "TUN" : "系统代理";
  return node ? fmt::format("已连接 · {} · {}", way, *node) : fmt::format("已连接 · {}", way);
}

std::vector<MenuEntry> tray_entries(const RuntimeState& runtime, const Settings& settings) {
  const MenuEntry separator{.kind = MenuEntry::Kind::separator};
  // The mode in use is checked; one that the core has not answered yet says so.
  const auto mode_entry = [&](const char* id, std::string text, RoutingMode mode) {
    if (runtime.mode_pending == mode) text += "（切换中…）";
    return MenuEntry{.kind = MenuEntry::Kind::check,
                     .id = id,
                     .text = std::move(text),
                     .checked = mode_in_use(runtime, settings.mode) == mode};
  };
  return {
      {.id = "header", .text = shown_status(runtime, header_node(runtime), settings.tun), .enabled = false},
      separator,
      toggle_entry(runtime.phase),
      separator,
      mode_entry("mode_rule", "智能分流", RoutingMode::rule),
      mode_entry("mode_global", "全局代理", RoutingMode::global),
      separator,
      {.id = "show", .text = "打开 TarvoZelvik"},
      {.id = "quit", .text = "退出"},
  };
}

std::string tray_tooltip(const RuntimeState& runtime, const Settings& settings) {
  const auto& node = runtime.node == auto_node ? runtime.auto_now : runtime.node;
  return fmt::format("{} · {}", product::name, shown_status(runtime, node, settings.tun));
}

}  // namespace zelvik::shell
