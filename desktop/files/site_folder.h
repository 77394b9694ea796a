// What of a local folder would go online as a web site. Makes no request and writes nothing.
#pragma once

#include "base/record.h"

namespace zelvik::files {

struct SiteFile {
  /// Relative to the site's folder, with "/" between its parts.
  std::string path;
  std::uint64_t size = 0;
  /// Where it is on the disk, free of links. Not part of the record.
  fs::path source;

  static constexpr auto record() {
    return Record{"SiteFile", required("path", &SiteFile::path), required("size", &SiteFile::size)};
  }
};

struct PreparedSite {
  fs::path folder;
  /// The start page's file name.
  std::string entry;
  /// What to add to the site's address to reach the start page.
  std::string link;
  std::vector<SiteFile> files;
  std::uint64_t bytes = 0;
  std::vector<std::string> skipped;
  /// The visitor-data sets that the pages use.
  std::vector<std::string> sets;

  static constexpr auto record() {
    return Record{"PreparedSite",
                  required("folder", &PreparedSite::folder),
                  required("entry", &PreparedSite::entry),
                  required("link", &PreparedSite::link),
                  required("files", &PreparedSite::files),
                  required("bytes", &PreparedSite::bytes),
                  required("skipped", &PreparedSite::skipped),
                  required("sets", &PreparedSite::sets)};
  }
};

/// `target` is a folder with an index.html, or a page, whose folder is then the site.
PreparedSite prepare_site(const std::string& target);

std::uint64_t total_size(const std::vector<SiteFile>& files);

/// Fails when the file has another size by now, or has been replaced by a link.
std::string read_site_file(const SiteFile& file);

}  // namespace zelvik::files
