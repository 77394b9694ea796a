#include "platform/system_proxy.h"

#include "platform/linux/glib.h"

namespace zelvik::platform {
namespace {

constexpr const char* schema_id = "org.gnome.system.proxy";
constexpr const char* bypassed_hosts[] = {"127.0.0.1",      "localhost", "10.0.0.0/8", "172.16.0.0/12",
                                          "192.168.0.0/16", "*.local",   nullptr};

using SettingsPtr = GObjectPtr<GSettings>;

SettingsPtr open_settings() {
  // g_settings_new would abort the program for a schema that is not installed.
  GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
  const Owned<GSettingsSchema*, g_settings_schema_unref> schema{
      installed ? g_settings_schema_source_lookup(installed, schema_id, true) : nullptr};
  if (!schema) fail("这个系统没有代理设置（缺少 {}）", schema_id);
  return SettingsPtr{g_settings_new_full(schema.get(), nullptr, nullptr)};
}

/// Stores the mode together with every change that was delayed.
void store(GSettings* settings, const char* mode) {
  if (!g_settings_set_string(settings, "mode", mode)) fail("系统不允许修改代理设置");
  g_settings_apply(settings);
  g_settings_sync();
}

}  // namespace

void enable_system_proxy(std::uint16_t port) {
  const SettingsPtr settings = open_settings();
  g_settings_delay(settings.get());
  for (const char* protocol : {"http", "https", "socks"}) {
    const SettingsPtr server{g_settings_get_child(settings.get(), protocol)};
    g_settings_set_string(server.get(), "host", "127.0.0.1");
    g_settings_set_int(server.get(), "port", port);
  }
  g_settings_set_strv(settings.get(), "ignore-hosts", bypassed_hosts);
  store(settings.get(), "manual");
}

void disable_system_proxy() { store(open_settings().get(), "none"); }

std::optional<std::uint16_t> system_proxy_port() {
  const SettingsPtr settings = open_settings();
  if (take_text(g_settings_get_string(settings.get(), "mode")) != "manual") return std::nullopt;
  return g_settings_get_int(SettingsPtr{g_settings_get_child(settings.get(), "http")}.get(), "port");
}

}  // namespace zelvik::platform
