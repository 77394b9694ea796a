/*
 * Pins a session by writing its icon, choosing a file name on the desktop and writing a shortcut
 * there that starts the program with the session's id. The arguments inside a shortcut tell whose
 * it is, so pinning again finds and replaces the same file. Whatever can fail on bad input runs
 * before the desktop is touched.
 */
#include "desktop/shell/pins.h"

#include "base/error.h"
#include "base/log.h"
#include "base/text.h"
#include "desktop/shell/pin_icon.h"
#include "desktop/shell/session_id.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/shortcut.h"

namespace zelvik::shell {
namespace {

constexpr std::size_t max_name_length = 60;
// The bare name counts as number 1, so the last try is "name 49".
constexpr int last_number = 49;
constexpr std::u32string_view not_in_file_names = U"\"*/:<>?\\|";

// A file that cannot be read as a shortcut counts as someone else's and is left alone.
bool has_arguments(const fs::path& file, const std::vector<std::string>& arguments) {
  std::string found;
  return attempt([&] { found = platform::read_shortcut_arguments(file); }) && found == join(arguments, " ");
}

fs::path choose_file(const fs::path& desktop, const std::string& name,
                     const std::vector<std::string>& arguments) {
  for (int number = 1; number <= last_number; ++number) {
    std::string numbered = number == 1 ? name : fmt::format("{} {}", name, number);
    const fs::path file = desktop / path_from_utf8(numbered.append(platform::shortcut_extension()));
    if (!platform::path_exists(file) || has_arguments(file, arguments)) return file;
  }
  fail("桌面上同名的快捷方式太多了");
}

}  // namespace

// Forbidden characters become spaces instead of vanishing, so that the words around them stay
// apart: "3/4?" gives "3 4".
std::string shortcut_name(std::string_view name) {
  std::string allowed;
  while (!name.empty()) {
    const char32_t character = pop_char(name);
    const bool forbidden =
        is_control(character) || not_in_file_names.find(character) != not_in_file_names.npos;
    append_char(allowed, forbidden ? U' ' : character);
  }
  const std::string words = join(split_words(allowed), " ");
  // Trimming follows the cut because the cut can leave a space or a dot at the end. When something
  // remains, it holds a character other than those two, so the search for the first such character
  // below always succeeds.
  const std::string_view cut = trim_end(first_chars(words, max_name_length), " .");
  return cut.empty() ? "Zelvik 会话" : std::string{cut.substr(cut.find_first_not_of(" ."))};
}

fs::path Pins::pin_session(const std::string& id, std::string_view name, std::string_view png_text) {
  // This comes first because the id goes into the icon's file name and the shortcut's arguments.
  check_session_id(id);
  const std::scoped_lock lock{pinning_};
  const std::string shown_name = shortcut_name(name);
  const platform::Shortcut shortcut{
      .program = platform::current_program(),
      .arguments = {std::string{session_flag}, id},
      .icon = write_pin_icon(data_dir_, id, decode_png_text(png_text)),
      .description = fmt::format("在 Zelvik 里打开「{}」", shown_name),
      .app_id = session_window_app_id(id),
  };

  const auto desktop = desktop_ ? desktop_ : platform::user_folder(platform::UserFolder::desktop);
  if (!desktop) fail("找不到桌面文件夹");
  // The choice and the write stay under one lock; otherwise a second pin could pick this name
  // before the file exists.
  const fs::path file = choose_file(*desktop, shown_name, shortcut.arguments);
  platform::write_shortcut(file, shortcut);
  log::info("pinned session {} to {}", id, file);
  return file;
}

}  // namespace zelvik::shell
