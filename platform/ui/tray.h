// The icon in the notification area, and desktop notifications.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvik::platform {

struct MenuEntry {
  enum class Kind { item, check, separator };

  Kind kind = Kind::item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;

  bool operator==(const MenuEntry&) const = default;
};

/// Neither may throw.
struct TrayCallbacks {
  std::function<void(std::string id)> on_menu;
  /// A click with the left button.
  std::function<void()> on_click;
};

class Tray {
 public:
  static std::unique_ptr<Tray> create(std::string_view icon_png, TrayCallbacks callbacks);

  virtual ~Tray() = default;

  virtual void set_menu(const std::vector<MenuEntry>& entries) = 0;
  virtual void set_tooltip(const std::string& text) = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace zelvik::platform
