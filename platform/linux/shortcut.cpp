#include "platform/shortcut.h"

#include <span>

#include "base/text.h"
#include "platform/files.h"
#include "platform/linux/desktop_entry.h"
#include "platform/linux/glib.h"

namespace zelvik::platform {

std::string_view shortcut_extension() { return ".desktop"; }

void write_shortcut(const fs::path& file, const Shortcut& shortcut) {
  const DesktopEntry entry{
      .name = file.stem(),
      .program = shortcut.program,
      .arguments = shortcut.arguments,
      .extra = {{"Icon", shortcut.icon},
                {"Comment", shortcut.description},
                {"Path", shortcut.program.parent_path()}},
  };
  with_context("保存快捷方式失败", [&] {
    create_folder(file.parent_path());
    write_file(file, desktop_entry_text(entry));
    // Desktops start only an entry that is marked as a program.
    fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
  });
}

std::string read_shortcut_arguments(const fs::path& file) {
  const Owned<GKeyFile*, g_key_file_free> entry{g_key_file_new()};
  glib_checked([&](GError** error) {
    return g_key_file_load_from_file(entry.get(), file.c_str(), G_KEY_FILE_NONE, error);
  });
  const std::string command =
      take_text(g_key_file_get_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP, "Exec", nullptr));

  int count = 0;
  char** words = nullptr;
  glib_checked([&](GError** error) { return g_shell_parse_argv(command.c_str(), &count, &words, error); });
  const Owned<char**, g_strfreev> owner{words};
  return join(std::span{words + 1, words + count}, " ");
}

}  // namespace zelvik::platform
