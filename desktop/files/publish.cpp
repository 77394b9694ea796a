/*
 * Puts a local site online in stages: one request yields a site id, the next opens a version with
 * the list of files, the files are sent under that version, and a last request publishes it. The
 * id and version must pass is_site_id before they go into further addresses. A failure at any
 * stage leaves the sequence, so the publish request is made only after the uploads have returned.
 */
#include "desktop/files/publish.h"

#include <algorithm>

#include "base/json_texts.h"
#include "base/log.h"
#include "base/text.h"
#include "desktop/files/site_folder.h"
#include "desktop/files/sites_client.h"
#include "desktop/state/event_names.h"

namespace zelvik::files {
namespace {

constexpr Duration step_timeout = 30s;
/// The slowest link on which an upload must still finish in time.
constexpr std::uint64_t slowest_bytes_per_second = 100 * 1024;
constexpr char bad_reply[] = "网页服务回的不对";

// Takes both forms of an entry: ["a.css", 12] is read by position, an object by its record.
// Neither carries `source`, which stays empty.
SiteFile read_confirmed(const OrderedJson& entry) {
  if (entry.is_array() && entry.size() == 2)
    return {decode<std::string>(entry[0]), decode<std::uint64_t>(entry[1])};
  return decode<SiteFile>(entry);
}

std::vector<SiteFile> confirmed_files(const PreparedSite& site, const std::vector<OrderedJson>& confirmed) {
  std::vector<SiteFile> files;
  for (const OrderedJson& entry : confirmed) {
    const SiteFile seen = read_confirmed(entry);
    const auto found = std::ranges::find(site.files, seen.path, &SiteFile::path);
    if (found == site.files.end() || found->size != seen.size) {
      fail("文件夹里的东西变了（「{}」），重新确认一下再发布", seen.path);
    }
    // The entry from the fresh walk is kept, as only it has the `source` that upload reads from.
    files.push_back(*found);
  }
  return files;
}

Json post(const AppState& state, const std::vector<std::string_view>& segments, const OrderedJson& body) {
  return to_sorted(sites_request(
      state, {"POST", sites_base_url(segments), step_timeout, "application/json", compact(body)}));
}

std::string id_in(const Json& reply, std::string_view key) {
  std::string id = text_at(reply, key).value_or("");
  if (!is_site_id(id)) fail(bad_reply);
  return id;
}

void upload(const AppState& state, const std::string& id, const std::string& version, const SiteFile& file) {
  std::vector<std::string_view> segments{"sites", id, "files"};
  std::ranges::copy(split(file.path, '/'), std::back_inserter(segments));
  // The time allowed grows with the size: a file of 10,485,760 bytes gets 30 + 102 = 132 seconds,
  // the division rounding down.
  const SiteCall call{.method = "PUT",
                      .url = sites_base_url(segments) + "?v=" + version,
                      .timeout = step_timeout + std::chrono::seconds{file.size / slowest_bytes_per_second},
                      .content_type = "application/octet-stream",
                      .body = read_site_file(file)};
  with_context(fmt::format("「{}」没传上", file.path), [&] { sites_request(state, call); });
}

std::string site_address(const Json& reply) {
  std::string url = text_at(reply, "url").value_or("");
  // The slash at the end is required because site_publish appends the encoded link directly to
  // this address.
  if (!url.starts_with("https://") || !url.ends_with('/')) fail(bad_reply);
  return url;
}

}  // namespace

PublishedSite site_publish(const AppState& state, webshell::EventSink& events,
                           const std::optional<std::string>& thread, const std::string& target,
                           const std::optional<std::vector<std::string>>& public_sets,
                           const std::optional<std::string>& title,
                           const std::optional<std::vector<OrderedJson>>& confirmed) {
  // The folder is walked again even when `confirmed` is given, so that the list is compared with
  // the disk as it is now.
  const PreparedSite site = prepare_site(target);
  const std::vector<SiteFile> files = confirmed ? confirmed_files(site, *confirmed) : site.files;

  const std::string id =
      id_in(post(state, {"sites"}, {{"thread", encode(thread)}, {"title", encode(title)}}), "id");
  const OrderedJson plan = {
      {"files", encode(files)}, {"public", encode(public_sets)}, {"title", encode(title)}};
  const std::string version = id_in(post(state, {"sites", id, "upload"}, plan), "version");
  for (std::size_t done = 0; const SiteFile& file : files) {
    upload(state, id, version, file);
    // `done` is raised after the upload has returned, so the first event says 1 and the last one
    // equals `total`.
    events.emit(event_name::site_progress, OrderedJson{{"done", ++done}, {"total", files.size()}});
  }
  const Json reply = post(state, {"sites", id, "publish"}, {{"version", version}});

  PublishedSite published{id, site_address(reply) + encode_segment(site.link), files.size(),
                          total_size(files), texts_at(reply, "public_sets")};
  log::info("sites: published {} ({} files, {} bytes)", id, published.files, published.bytes);
  return published;
}

}  // namespace zelvik::files
