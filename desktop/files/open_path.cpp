#include "desktop/files/open_path.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/opener.h"
#include "product.h"

namespace zelvik::files {
namespace {

// clang-format off
constexpr std::string_view program_extensions[] = {
    "exe", "com", "bat", "cmd", "ps1", "psm1", "vbs", "vbe", "js", "jse", "wsf", "wsh", "ws", "wsc", "hta", "msi",
    "msp", "mst", "scr", "pif", "lnk", "url", "reg", "cpl", "jar", "appref-ms", "application", "gadget", "inf", "ins",
    "chm", "hlp", "msc", "scf", "settingcontent-ms", "library-ms", "search-ms", "diagcab", "appx", "appxbundle",
    "msix", "msixbundle", "py", "pyw"};
// clang-format on

/// The buttons of the warning, in their order.
enum Choice : std::size_t { run, show_in_folder, cancel };

/// Windows drops the dots and spaces that end a name, and reads what follows a colon as a stream of
/// the file before it. A name that is only an extension, such as ".bat", runs too.
bool names_a_program(const fs::path& path) {
  const std::string name = last_component(path).value_or("");
  return std::ranges::any_of(split(name, ':'), [](std::string_view part) {
    part = trim_end(part, ". ");
    const std::size_t dot = part.rfind('.');
    return dot != part.npos &&
           std::ranges::count(program_extensions, to_lower_ascii(part.substr(dot + 1))) > 0;
  });
}

bool is_program(const fs::path& path) {
  return names_a_program(path) || platform::file_status(path).runnable;
}

/// A link or a short name hides the name of what will be opened, so that one is judged as well.
bool would_run(const fs::path& path) {
  fs::path target = path;
  attempt([&] { target = platform::canonical_path(path); });
  return is_program(path) || is_program(target);
}

platform::Warning program_warning(const fs::path& path) {
  return {.title = product::name,
          .message = fmt::format("「{}」是一个程序或脚本，打开它会直接在这台电脑上运行。\n\n"
                                 "如果不是你自己要运行的，请点「取消」。",
                                 last_component(path).value_or(to_utf8(path))),
          .buttons = {"运行", "在资源管理器中显示", "取消"}};
}

/// The system's own text stays behind the user's words, as the cause.
void hand_over(const fs::path& path, bool reveal, webshell::SystemUi& ui) {
  const std::string name = last_component(path).value_or(to_utf8(path));
  try {
    reveal ? ui.reveal_path(path) : ui.open_path(path);
  } catch (const platform::NoOpener& error) {
    if (reveal)
      throw Error{fmt::format("没能在文件夹中显示「{}」：这台电脑上没有找到文件管理器", name), error};
    throw Error{fmt::format("这台电脑上没有能打开「{}」的程序。可以在文件夹中找到它，换一个程序打开", name),
                error};
  } catch (const std::exception& error) {
    const std::string text = reveal ? fmt::format("没能在文件夹中显示「{}」：{}", name, error.what())
                                    : fmt::format("没能打开「{}」：{}", name, error.what());
    throw Error{text, error};
  }
}

}  // namespace

void open_path_safely(webshell::SystemUi& ui, const webshell::Caller& caller, const std::string& path,
                      std::optional<bool> reveal) {
  const fs::path expanded = platform::expand_home(path);
  const auto status = platform::try_file_status(expanded);
  if (!status) fail("文件不存在：{}", expanded);
  if (reveal.value_or(false)) return hand_over(expanded, true, ui);
  if (status->kind == platform::FileKind::special) fail("不是普通的文件，打不开：{}", expanded);
  if (status->kind == platform::FileKind::folder || !would_run(expanded))
    return hand_over(expanded, false, ui);

  const std::size_t choice = ui.ask(caller.window, program_warning(expanded)).value_or(cancel);
  if (choice == run) hand_over(expanded, false, ui);
  if (choice == show_in_folder) hand_over(expanded, true, ui);
}

}  // namespace zelvik::files
