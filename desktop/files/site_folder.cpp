/*
 * Works out which files of a local folder would go online, and refuses targets that are too broad
 * or too large. prepare_site resolves the target before it compares the folder with a root or the
 * home folder, then walks it, settles the start page and adds up the sizes. The limits come after
 * the start page because that step can add a file, and the data sets come last because finding
 * them reads file contents. read_site_file serves that scan here and the uploads in site_publish.
 */
#include "desktop/files/site_folder.h"

#include <algorithm>

#include "base/text.h"
#include "desktop/files/data_sets.h"
#include "desktop/files/probe.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/open_file.h"

namespace zelvik::files {
namespace {

using platform::FileKind;
using platform::FolderEntry;

constexpr std::uint64_t megabyte = 1024 * 1024;
constexpr int max_depth = 8;
constexpr std::size_t max_path_bytes = 200;
constexpr std::size_t max_files = 300;
constexpr std::uint64_t max_file_size = 10 * megabyte;
constexpr std::uint64_t max_site_size = 20 * megabyte;
constexpr std::uint64_t max_scanned_size = 2 * megabyte;
constexpr char index_page[] = "index.html";

// clang-format off
constexpr std::string_view published_types[] = {
    "html", "htm", "css", "js", "mjs", "json", "map", "txt", "md", "csv", "xml", "svg", "png", "jpg", "jpeg", "gif",
    "webp", "avif", "ico", "bmp", "pdf", "woff", "woff2", "ttf", "otf", "mp3", "m4a", "wav", "ogg", "mp4", "webm",
    "wasm", "glb", "gltf"};
// clang-format on
constexpr std::string_view page_types[] = {"html", "htm"};
constexpr std::string_view scanned_types[] = {"html", "htm", "js", "mjs"};
constexpr std::string_view ignored_folders[] = {"node_modules", "__pycache__", "venv", "target"};

bool has_type(const fs::path& path, std::span<const std::string_view> types) {
  // extension_of gives lower case, so "B.JS" counts as "js" and the lists must be in lower case.
  return std::ranges::count(types, extension_of(path)) > 0;
}

/// The site's folder and start page.
PreparedSite locate_site(const fs::path& target) {
  const fs::path path =
      with_context(fmt::format("找不到 {}", target), [&] { return platform::canonical_path(target); });
  const auto status =
      with_context(fmt::format("找不到 {}", path), [&] { return platform::file_status(path); });
  // Whether the folder holds an index.html is not known yet; link_start_page fails later if it
  // does not.
  if (status.kind == FileKind::folder) return {.folder = path, .entry = index_page};
  if (!has_type(path, page_types)) fail("只能发布网页（.html 文件），或者网页所在的文件夹");
  if (!path.has_parent_path()) fail("找不到 {} 所在的文件夹", path);
  return {.folder = path.parent_path(), .entry = to_utf8(path.filename())};
}

bool is_home(const fs::path& folder) {
  fs::path home = platform::expand_home("~/");
  // `folder` is canonical, so the home folder must be too for the two to compare equal. If
  // resolving fails, the plain path is compared.
  attempt([&] { home = platform::canonical_path(home); });
  return folder == home;
}

/// Of a drive or of a share, whose path has two parts: the server and the share.
bool is_root(const fs::path& folder) {
  const std::string text = to_utf8(folder);
  // "\\nas\site" has three backslashes and is a root, while "\\nas\site\web" has four and is not.
  // Those at the end are trimmed first so that they do not count.
  if (is_network_path(text)) return std::ranges::count(trim_end(text, "\\"), '\\') <= 3;
  return !folder.has_relative_path();
}

std::vector<FolderEntry> sorted_entries(const fs::path& folder) {
  std::vector<FolderEntry> entries;
  with_context(fmt::format("读不了 {}", folder), [&] {
    platform::list_folder(folder, [&](FolderEntry entry) {
      entries.push_back(std::move(entry));
      return true;
    });
  });
  // Fixes the order, whatever order the system lists the entries in; `skipped` keeps the order of
  // this walk.
  std::ranges::sort(entries, {}, [](const FolderEntry& entry) { return to_utf8(entry.name); });
  return entries;
}

void add_or_skip(SiteFile file, FileKind kind, PreparedSite& site) {
  // Sizes are compared only for plain files of a published type, so an unsuitable file is listed
  // without the note about its size.
  if (kind != FileKind::file || !has_type(file.source, published_types) ||
      file.path.size() > max_path_bytes) {
    site.skipped.push_back(file.path);
  } else if (file.size > max_file_size) {
    site.skipped.push_back(fmt::format("{}（超过 10 MB）", file.path));
  } else {
    site.files.push_back(std::move(file));
    // Failing at file 301 ends the walk early instead of going through a huge folder to its end.
    if (site.files.size() > max_files)
      fail("文件太多了（超过 {} 个）。把网页单独放一个文件夹再发布", max_files);
  }
}

/// `prefix` is the folder's path within the site: empty, or ending in "/".
void walk_site_folder(const fs::path& folder, const std::string& prefix, int depth, PreparedSite& site) {
  // The site's folder has depth 0, so files inside eight nested folders are taken. Deeper ones are
  // left out without an entry in `skipped`.
  if (depth > max_depth) return;
  for (const auto& [file_name, status] : sorted_entries(folder)) {
    // The name is made valid text for the site's path, while the path on the disk keeps
    // `file_name` as it is and can still be opened.
    const std::string name = to_utf8_lossy(to_utf8(file_name));
    // Links and names with a leading dot are not listed in `skipped` either.
    if (name.starts_with('.') || status.kind == FileKind::link) continue;
    if (status.kind != FileKind::folder) {
      add_or_skip({prefix + name, status.size, folder / file_name}, status.kind, site);
    } else if (!std::ranges::count(ignored_folders, name)) {
      walk_site_folder(folder / file_name, prefix + name + "/", depth + 1, site);
    }
  }
}

/// Makes the site's address lead to the start page: by a link, or by publishing it as index.html too.
void link_start_page(PreparedSite& site) {
  const auto entry = std::ranges::find(site.files, site.entry, &SiteFile::path);
  if (entry == site.files.end()) fail("{} 里没有 {}（网站的首页）", site.folder, site.entry);
  if (!std::ranges::count(site.files, index_page, &SiteFile::path)) {
    // Both entries share one source, so the page is counted and uploaded twice. The new element is
    // built before the vector can grow, which would leave `entry` dangling.
    site.files.push_back({index_page, entry->size, entry->source});
  } else if (site.entry != index_page) {
    // An index.html of its own exists beside the chosen page, so the page is reached by its name
    // after the site's address.
    site.link = site.entry;
  }
}

std::vector<std::string> data_sets_of(const std::vector<SiteFile>& files) {
  std::vector<std::string> sets;
  for (const SiteFile& file : files) {
    if (!has_type(file.source, scanned_types) || file.size > max_scanned_size) continue;
    // A file that cannot be read or scanned is passed over, as the sets are no condition for
    // publishing.
    attempt([&] { collect_data_sets(read_site_file(file), sets); });
  }
  return sets;
}

void check_limits(const PreparedSite& site) {
  // The walk lets 300 files through, so this catches the index.html that link_start_page adds as
  // number 301.
  if (site.files.size() > max_files) {
    fail("文件太多了（{} 个，最多 {} 个）。把网页单独放一个文件夹再发布", site.files.size(), max_files);
  }
  if (site.bytes > max_site_size) {
    fail("一共 {:.1f} MB，超过 {} MB 了。图片、视频压一压再发布", static_cast<double>(site.bytes) / megabyte,
         max_site_size / megabyte);
  }
}

}  // namespace

PreparedSite prepare_site(const std::string& target) {
  const fs::path expanded = platform::expand_home(target);
  // Resolving opens the target, and opening a share or a pipe connects to it, before the user has confirmed.
  if (platform::leads_to_network(target)) fail("不发布网络上的文件：{}", target);
  PreparedSite site = locate_site(expanded);
  if (is_root(site.folder) || is_home(site.folder)) {
    fail("不能把整个 {} 发布出去。把网页单独放在一个文件夹里再发布", site.folder);
  }
  walk_site_folder(site.folder, "", 0, site);
  // The walk's order is not that of whole paths: it visits the folder "a" before "a.txt", but
  // "a.txt" sorts before "a/x".
  std::ranges::stable_sort(site.files, {}, &SiteFile::path);
  link_start_page(site);
  site.bytes = total_size(site.files);
  check_limits(site);
  site.sets = data_sets_of(site.files);
  return site;
}

std::uint64_t total_size(const std::vector<SiteFile>& files) {
  std::uint64_t total = 0;
  for (const SiteFile& file : files) total += file.size;
  return total;
}

std::string read_site_file(const SiteFile& file) {
  std::string bytes(file.size + 1, '\0');  // One more, to notice a file that grew.
  const bool still_there = with_context(fmt::format("读不了 {}", file.source), [&] {
    bytes.resize(platform::File{file.source, platform::File::Mode::read}.read(bytes));
    // Asked after the read: if the file or a folder above it has become a link, the path resolves
    // elsewhere and the bytes are refused even when their number is right.
    return platform::canonical_path(file.source) == file.source;
  });
  if (!still_there || bytes.size() != file.size) fail("「{}」在发布的时候被改了，再发布一次", file.path);
  return bytes;
}

}  // namespace zelvik::files
