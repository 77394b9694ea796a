/*
 * Describes paths for the page: kind, size, time and, for folders, a count and a few images.
 * file_info() calls preview_path() for each path, which calls examine() and turns its errors into
 * a kind, so one bad path does not spoil the batch.
 */
#include "desktop/files/facts.h"

#include <algorithm>

#include "desktop/files/probe.h"
#include "platform/environment.h"
#include "platform/file_status.h"

namespace zelvik::files {
namespace {

using platform::FileKind;

constexpr std::size_t max_counted_entries = 2000;
constexpr std::size_t max_folder_images = 4;
constexpr std::string_view image_extensions[] = {"png", "jpg", "jpeg", "gif", "webp",
                                                 "bmp", "tif", "tiff", "svg"};

// `items` stops at the limit, and `more` tells that further visible entries exist.
struct Listing {
  std::size_t items = 0;
  bool more = false;
  std::vector<fs::path> image_candidates;
};

/// Fails only when access is refused; a folder that cannot be listed for another reason is empty.
Listing list_visible(const fs::path& folder) {
  Listing listing;
  try {
    platform::list_folder(folder, [&](const platform::FolderEntry& entry) {
      if (to_utf8(entry.name).starts_with('.')) return true;
      // Set only on meeting a visible entry beyond the limit: exactly 2000 entries give false, and
      // the 2001st gives true and ends the listing.
      listing.more = listing.items == max_counted_entries;
      if (listing.more) return false;
      if (std::ranges::count(image_extensions, extension_of(entry.name))) {
        listing.image_candidates.push_back(folder / entry.name);
      }
      ++listing.items;
      return true;
    });
  } catch (const AccessDenied&) {
    // Passed on so that preview_path() can answer "denied" instead of showing an empty folder.
    throw;
  } catch (const Error&) {
    return {};
  }
  return listing;
}

PathKind kind_by_content(const fs::path& path, const platform::FileStatus& status) {
  // What is neither a file nor a folder is not opened, as reading a pipe, for instance, could
  // block.
  if (status.kind != FileKind::file) return PathKind::file;
  try {
    const std::string head = read_head(path);
    if (looks_like_image(path, head)) return PathKind::image;
    return looks_like_pdf(head) ? PathKind::pdf : PathKind::file;
  } catch (const AccessDenied&) {
    return PathKind::denied;
  } catch (const Error&) {
    return PathKind::file;
  }
}

// Sorted first, so the choice does not depend on the order in which the system lists entries.
std::vector<fs::path> first_images(std::vector<fs::path> candidates) {
  std::ranges::sort(candidates, {}, to_utf8);
  std::vector<fs::path> images;
  for (const fs::path& candidate : candidates) {
    const auto status = platform::try_file_status(candidate);
    // The extension only made it a candidate; the content decides. A file that vanished or cannot
    // be read is passed over.
    if (status && kind_by_content(candidate, *status) == PathKind::image) images.push_back(candidate);
    // Stops here so that no further files are opened.
    if (images.size() == max_folder_images) break;
  }
  return images;
}

void examine(const fs::path& path, FileFacts& facts) {
  const platform::FileStatus status = platform::file_status(path);
  if (status.kind == FileKind::folder) {
    Listing listing = list_visible(path);
    facts.kind = PathKind::folder;
    facts.items = listing.items;
    facts.more = listing.more;
    facts.images = first_images(std::move(listing.image_candidates));
  } else {
    facts.kind = kind_by_content(path, status);
    facts.size = status.size;
  }
  facts.mtime = status.modified_ms;
}

}  // namespace

FileFacts preview_path(const std::string& path) {
  const fs::path expanded = platform::expand_home(path);
  // Starts as denied, which is the answer a network path gets without being touched.
  FileFacts facts{.path = path, .name = last_component(expanded).value_or(path), .kind = PathKind::denied};
  if (platform::leads_to_network(path)) return facts;
  try {
    examine(expanded, facts);
  } catch (const AccessDenied&) {
    facts.kind = PathKind::denied;
  } catch (const Error&) {
    // An error other than refused access counts as missing.
    facts.kind = PathKind::missing;
  }
  return facts;
}

std::vector<FileFacts> file_info(const std::vector<std::string>& paths) {
  std::vector<FileFacts> facts;
  std::ranges::transform(paths, std::back_inserter(facts), preview_path);
  return facts;
}

}  // namespace zelvik::files
