#include "desktop/files/sites.h"

#include <algorithm>

#include "base/text.h"
#include "desktop/files/sites_client.h"

namespace zelvik::files {
namespace {

constexpr Duration read_timeout = 20s;
constexpr Duration delete_timeout = 30s;
constexpr std::uint32_t max_records = 200;

void check_id(const std::string& id) {
  if (!is_site_id(id)) fail("网站编号不对");
}

std::string data_query(std::optional<std::uint32_t> limit, std::optional<std::int64_t> before) {
  std::vector<std::string> parts;
  if (limit) parts.push_back(fmt::format("limit={}", std::clamp<std::uint32_t>(*limit, 1, max_records)));
  if (before > 0) parts.push_back(fmt::format("before={}", *before));
  return parts.empty() ? "" : "?" + join(parts, "&");
}

}  // namespace

OrderedJson site_list(const AppState& state) {
  return sites_request(state, {"GET", sites_base_url({"sites"}), read_timeout});
}

OrderedJson site_data(const AppState& state, const std::string& id, const std::optional<std::string>& set,
                      std::optional<std::uint32_t> limit, std::optional<std::int64_t> before) {
  check_id(id);
  std::vector<std::string_view> segments{"sites", id, "data"};
  if (set) segments.push_back(*set);
  return sites_request(state, {"GET", sites_base_url(segments) + data_query(limit, before), read_timeout});
}

void site_delete(const AppState& state, const std::string& id) {
  check_id(id);
  sites_request(state, {"DELETE", sites_base_url({std::string_view{"sites"}, id}), delete_timeout});
}

}  // namespace zelvik::files
