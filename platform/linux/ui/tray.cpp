#include "platform/ui/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include "base/log.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/linux/ui/gtk.h"
#include "product.h"

namespace zelvik::platform {
namespace {

constexpr char entry_id_key[] = "zelvik-entry";

/// An indicator takes its picture from a file: the installation's, or else a copy in the cache. On a
/// full disk the tray goes without one until the next start, rather than the program not starting.
fs::path icon_file(std::string_view png) {
  const fs::path installed = current_program().parent_path() / "zelvik.png";
  if (try_read_file(installed) == png) return installed;
  const fs::path copy = fs::path{g_get_user_cache_dir()} / product::identifier / "tray.png";
  try {
    if (try_read_file(copy) != png) {
      create_folder(copy.parent_path());
      write_atomic(copy, png);
    }
    return copy;
  } catch (const Error& error) {
    log::warn("the tray has no picture: {}", error.chain());
    return {};
  }
}

GtkWidget* make_item(const MenuEntry& entry) {
  if (entry.kind == MenuEntry::Kind::separator) return gtk_separator_menu_item_new();
  if (entry.kind == MenuEntry::Kind::item) return gtk_menu_item_new_with_label(entry.text.c_str());
  GtkWidget* item = gtk_check_menu_item_new_with_label(entry.text.c_str());
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  return item;
}

/// An indicator opens its menu on any click, so `on_click` is never called here.
class IndicatorTray final : public Tray {
 public:
  IndicatorTray(std::string_view icon_png, TrayCallbacks callbacks)
      : callbacks_{std::move(callbacks)},
        icon_{icon_file(icon_png)},
        indicator_{app_indicator_new("main", icon_.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS)} {
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
  }

  void set_menu(const std::vector<MenuEntry>& entries) override {
    GtkWidget* menu = gtk_menu_new();
    for (const MenuEntry& entry : entries) {
      GtkWidget* item = make_item(entry);
      gtk_widget_set_sensitive(item, entry.enabled);
      g_object_set_data_full(G_OBJECT(item), entry_id_key, g_strdup(entry.id.c_str()), g_free);
      on_signal(
          item, "activate",
          [](GObject* item, IndicatorTray* self) {
            self->callbacks_.on_menu(static_cast<const char*>(g_object_get_data(item, entry_id_key)));
          },
          this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    app_indicator_set_menu(indicator_.get(), GTK_MENU(menu));
    menu_.reset(menu);
  }

  void set_tooltip(const std::string& text) override {
    app_indicator_set_title(indicator_.get(), text.c_str());
  }

  void notify(const std::string& title, const std::string& body) override {
    const GObjectPtr<GDBusConnection> bus{
        glib_checked([](GError** error) { return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error); })};
    const std::string markup = take_text(g_markup_escape_text(body.c_str(), -1));
    GVariant* arguments = g_variant_new("(susssasa{sv}i)", product::name, 0u, icon_.c_str(), title.c_str(),
                                        markup.c_str(), nullptr, nullptr, -1);
    g_dbus_connection_call(bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify", arguments, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

 private:
  TrayCallbacks callbacks_;
  fs::path icon_;
  GObjectPtr<AppIndicator> indicator_;
  Owned<GtkWidget*, gtk_widget_destroy> menu_;
};

}  // namespace

std::unique_ptr<Tray> Tray::create(std::string_view icon_png, TrayCallbacks callbacks) {
  return std::make_unique<IndicatorTray>(icon_png, std::move(callbacks));
}

}  // namespace zelvik::platform
