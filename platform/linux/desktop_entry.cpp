#include "platform/linux/desktop_entry.h"

#include "base/text.h"
#include "platform/linux/glib.h"

namespace zelvik::platform {
namespace {

std::string quoted(std::string_view word) {
  std::string text = "\"";
  for (const char c : word) {
    if (contains("\"`$\\", {&c, 1})) text += '\\';
    if (c == '%') text += '%';
    text += c;
  }
  return text + '"';
}

}  // namespace

std::string desktop_entry_text(const DesktopEntry& entry) {
  std::string command = quoted(std::string_view{entry.program.native()});
  for (const std::string_view argument : entry.arguments) command += " " + quoted(argument);

  const Owned<GKeyFile*, g_key_file_free> file{g_key_file_new()};
  const auto set = [&](const std::string& key, const std::string& value) {
    g_key_file_set_string(file.get(), G_KEY_FILE_DESKTOP_GROUP, key.c_str(), value.c_str());
  };
  set("Type", "Application");
  set("Name", entry.name);
  set("Exec", command);
  for (const auto& [key, value] : entry.extra) set(key, value);
  return take_text(g_key_file_to_data(file.get(), nullptr, nullptr));
}

}  // namespace zelvik::platform
