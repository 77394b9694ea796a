#include "desktop/files/open_path.h"

#include <algorithm>

#include "base/error.h"
#include "base/log.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/file_types.h"
#include "platform/opener.h"
#include "product.h"

namespace zelvik::files {
namespace {

// Opening a file of any other type asks first: a list of the types that act when opened is always
// missing its next entry.
// clang-format off
constexpr std::string_view plain_extensions[] = {
    // text
    "txt", "text", "md", "markdown", "log", "csv", "tsv", "json", "jsonl", "yaml", "yml", "toml", "xml", "ini",
    "srt", "vtt", "diff", "patch", "c", "h", "cpp", "hpp", "css", "go", "rs", "java", "sql", "tex",
    // documents, pages and books without macros
    "pdf", "docx", "xlsx", "pptx", "odt", "ods", "odp", "epub", "html", "htm",
    // pictures
    "png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff", "ico", "heic", "heif", "avif", "svg",
    // sound and video
    "mp3", "wav", "m4a", "aac", "flac", "ogg", "opus", "mp4", "m4v", "mov", "webm", "mkv", "avi"};

constexpr std::string_view program_extensions[] = {
    "exe", "com", "bat", "cmd", "ps1", "psm1", "vbs", "vbe", "js", "jse", "wsf", "wsh", "ws", "wsc", "hta", "msi",
    "msp", "mst", "scr", "pif", "lnk", "url", "reg", "cpl", "jar", "appref-ms", "application", "gadget", "inf", "ins",
    "chm", "hlp", "msc", "scf", "settingcontent-ms", "library-ms", "search-ms", "diagcab", "appx", "appxbundle",
    "msix", "msixbundle", "py", "pyw"};

constexpr std::string_view macro_document_extensions[] = {
    "doc", "dot", "docm", "dotm", "xls", "xlt", "xla", "xlsm", "xltm", "xlsb", "xlam", "xll", "ppt", "pot", "pps",
    "pptm", "potm", "ppsm", "ppam", "sldm", "accdb", "accde", "mdb", "mde"};

constexpr std::string_view disk_image_extensions[] = {"iso", "img", "vhd", "vhdx"};
// clang-format on

/// What opening a file does, which decides whether the user is asked first and in what words.
enum class FileType { plain, program, macro_document, disk_image, other };

/// The buttons of the warning, in their order.
enum Choice : std::size_t { run, show_in_folder, cancel };

bool is_one_of(std::span<const std::string_view> extensions, std::string_view extension) {
  return std::ranges::count(extensions, extension) > 0;
}

/// What a file that its name calls `extension` does when it is opened.
FileType type_of_extension(const std::string& extension) {
  if (is_one_of(program_extensions, extension)) return FileType::program;
  if (is_one_of(plain_extensions, extension))
    return platform::system_calls_dangerous(extension) ? FileType::other : FileType::plain;
  if (is_one_of(macro_document_extensions, extension)) return FileType::macro_document;
  if (is_one_of(disk_image_extensions, extension)) return FileType::disk_image;
  return FileType::other;
}

/// Windows drops the dots and spaces that end a name, and reads what follows a colon as a stream of
/// the file before it. A name that is only an extension, such as ".bat", runs too. A name without any
/// extension has no handler, and Windows asks the user what to open it with.
FileType type_of_name(const std::string& name) {
  std::vector<std::string> extensions;
  for (std::string_view part : split(name, ':')) {
    part = trim_end(part, ". ");
    const std::size_t dot = part.rfind('.');
    extensions.push_back(dot == part.npos ? "" : to_lower_ascii(part.substr(dot + 1)));
  }
  if (std::ranges::any_of(extensions,
                          [](const auto& extension) { return is_one_of(program_extensions, extension); }))
    return FileType::program;
  if (extensions.size() > 1) return FileType::other;
  return extensions.front().empty() ? FileType::plain : type_of_extension(extensions.front());
}

FileType type_of_file(const fs::path& path) {
  if (platform::file_status(path).runnable) return FileType::program;
  return type_of_name(last_component(path).value_or(""));
}

/// A link or a short name hides the name of what will be opened, so that one is judged as well.
FileType type_to_open(const fs::path& path) {
  fs::path target = path;
  attempt([&] { target = platform::canonical_path(path); });
  const FileType named = type_of_file(path);
  const FileType opened = type_of_file(target);
  if (named == FileType::program || opened == FileType::program) return FileType::program;
  return named != FileType::plain ? named : opened;
}

platform::Warning warning_for(const fs::path& path, FileType type) {
  const std::string name = last_component(path).value_or(to_utf8(path));
  if (type == FileType::program) {
    return {.title = product::name,
            .message = fmt::format("「{}」是一个程序或脚本，打开它会直接在这台电脑上运行。\n\n"
                                   "如果不是你自己要运行的，请点「取消」。",
                                   name),
            .buttons = {"运行", "在资源管理器中显示", "取消"}};
  }
  const std::string_view what =
      type == FileType::macro_document ? "「{}」是可以带宏的文档，打开时里面的宏可能会在这台电脑上运行。"
      : type == FileType::disk_image ? "「{}」是一个磁盘映像，打开它会把它当作一个磁盘装到这台电脑上。"
                                     : "「{}」不是常见的文档、图片或文本，打开它可能会运行里面的内容、"
                                       "改动这台电脑的设置，或者连接到别的地方。";
  return {.title = product::name,
          .message = fmt::format(fmt::runtime(what), name) + "\n\n如果不是你自己要打开的，请点「取消」。",
          .buttons = {"打开", "在资源管理器中显示", "取消"}};
}

/// A folder is opened in the file manager, which the user can also open by hand at that place.
void open_folder(const fs::path& path, webshell::SystemUi& ui) {
  const std::string name = last_component(path).value_or(to_utf8(path));
  try {
    ui.open_path(path);
  } catch (const platform::NoOpener& error) {
    throw Error{fmt::format("这台电脑上没有找到能打开文件夹的程序。「{}」在 {}，可以自己去找", name, path),
                error};
  } catch (const std::exception& error) {
    log::warn("opening {}: {}", to_utf8(path), chain_of(error));
    throw Error{fmt::format("没能打开文件夹「{}」。它在 {}，可以自己去找", name, path), error};
  }
}

/// The system's own text stays behind the user's words, as the cause, and goes to the log.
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
    log::warn("{} {}: {}", reveal ? "showing" : "opening", to_utf8(path), chain_of(error));
    const std::string text =
        reveal
            ? fmt::format("没能在文件夹中显示「{}」。可以自己打开它所在的文件夹找到它", name)
            : fmt::format("没能打开「{}」：打开它的程序没有成功。可以在文件夹中找到它，换一个程序打开", name);
    throw Error{text, error};
  }
}

}  // namespace

void open_path_safely(webshell::SystemUi& ui, const webshell::Caller& caller, const std::string& path,
                      std::optional<bool> reveal) {
  // Even looking at a share, or showing it in its folder, makes Windows sign in to its host.
  if (platform::leads_to_network(path)) fail("不打开网络上的文件：{}", path);
  const fs::path expanded = platform::expand_home(path);
  const auto status = platform::try_file_status(expanded);
  if (!status) fail("文件不存在：{}", expanded);
  if (reveal.value_or(false)) return hand_over(expanded, true, ui);
  if (status->kind == platform::FileKind::special) fail("不是普通的文件，打不开：{}", expanded);
  if (status->kind == platform::FileKind::folder) return open_folder(expanded, ui);
  const FileType type = type_to_open(expanded);
  if (type == FileType::plain) return hand_over(expanded, false, ui);

  const std::size_t choice = ui.ask(caller.window, warning_for(expanded, type)).value_or(cancel);
  if (choice == run) hand_over(expanded, false, ui);
  if (choice == show_in_folder) hand_over(expanded, true, ui);
}

}  // namespace zelvik::files
