/*
 * Turns a JSON configuration file into a Config, or fails with an error at the first fault it
 * meets. load_config drives the rest: it checks the top-level keys and the version, then has each
 * section's reader fill its part of one Config. The order matters, as the route falls back on the
 * first outbound and the references can be checked only once outbounds and rules are both in. Code
 * that later looks up a tag taken from the Config counts on that last check.
 */
#include "tests/stand-ins/core/config.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <set>

#include "base/error.h"
#include "base/text.h"
#include "platform/files.h"
#include "tests/stand-ins/core/inbounds.h"
#include "tests/stand-ins/core/versions.h"

namespace zelvik::stand_in {
namespace {

using Names = std::set<std::string>;

const Names sections{"dns", "endpoints", "experimental", "inbounds", "log", "ntp", "outbounds", "route"};
// "dns", "wireguard" and "naive" only get this far on a core that takes them.
const Names outbound_types{"anytls",  "block",    "direct",      "dns",      "http",   "hysteria2",
                           "naive",   "selector", "shadowsocks", "socks",    "trojan", "tuic",
                           "urltest", "vless",    "vmess",       "wireguard"};
const Names local_rule_set_keys{"format", "path", "tag", "type"};

// Looks at one level only; a nested object needs a call of its own. An empty object passes.
void refuse_unknown_keys(const Json& object, const Names& known) {
  if (!object.is_object()) fail("json: cannot unmarshal {} into an object", object.type_name());
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) fail("{}: json: unknown field \"{}\"", key, key);
  }
}

// If two mixed inbounds are given, the port of the later one stands.
void read_inbounds(const Json& document, Config& config) {
  for (const Json& inbound : elements_at(document, "inbounds")) {
    const std::string type = text_at(inbound, "type").value_or("");
    if (type == "mixed") {
      config.mixed_port = inbound.at("listen_port").get<std::uint16_t>();
    } else if (type == "tun") {
      config.tun = true;
    } else {
      fail("unknown inbound type: {}", type);
    }
  }
}

// Keeps the order of the file: the first outbound is the default route, and the router derives its
// delays from the positions.
void read_outbounds(const Json& document, Config& config) {
  for (const Json& given : elements_at(document, "outbounds")) {
    Outbound outbound{.tag = text_at(given, "tag").value_or(""),
                      .type = text_at(given, "type").value_or(""),
                      .members = given.value("outbounds", std::vector<std::string>{}),
                      .default_member = text_at(given, "default"),
                      .dead = text_at(given, "server").value_or("").starts_with("dead")};
    // A missing type has become "", which is not in the list, so it is refused here too.
    if (!outbound_types.contains(outbound.type)) fail("unknown outbound type: {}", outbound.type);
    // Compares with the outbounds already taken in, so tags stay unique and find has at most one
    // match.
    if (config.find(outbound.tag)) fail("duplicate outbound tag: {}", outbound.tag);
    config.outbounds.push_back(std::move(outbound));
  }
  // Keeps the list from being empty, which read_route needs for its call of front().
  if (config.outbounds.empty()) config.outbounds.push_back({.tag = "direct", .type = "direct"});
}

/// The rules of a binary rule set are a zlib stream that begins with their count, and ends the file.
void check_compressed_rules(std::string_view bytes) {
  // Zeroed because inflateInit reads the allocator fields; null ones select zlib's own allocator.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) fail("zlib: cannot start");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::array<Bytef, 64 * 1024> out{};
  int status = Z_OK;
  // Each pass overwrites the same buffer, since only the outcome counts. A stream cut short ends
  // the loop as well: without input inflate makes no progress and returns Z_BUF_ERROR instead of
  // Z_OK.
  while (status == Z_OK) {
    stream.next_out = out.data();
    stream.avail_out = out.size();
    status = inflate(&stream, Z_NO_FLUSH);
  }
  // Refuses a stream that is cut short or damaged, one that unpacks to nothing, and one with bytes
  // left after its end.
  const bool whole = status == Z_STREAM_END && stream.total_out > 0 && stream.avail_in == 0;
  // Comes before the failure, which would otherwise leave zlib's state allocated.
  inflateEnd(&stream);
  if (!whole) fail("read rule-set: unexpected EOF");
}

/// As the core reads it: by its `format`, or else by the ending of its path.
bool is_binary(const Json& rule_set, const std::string& path) {
  if (const auto format = text_at(rule_set, "format")) {
    if (format != "binary" && format != "source") fail("unknown rule-set format: {}", *format);
    return format == "binary";
  }
  if (path.ends_with(".srs")) return true;
  if (path.ends_with(".json")) return false;
  fail("missing format");
}

void check_rule_set(const Json& rule_set) {
  if (text_at(rule_set, "type") == "remote") {
    const std::string url = text_at(rule_set, "url").value_or("");
    // A remote set is not fetched; is_binary is called only for its failures. The query is cut off
    // first, so that "ads.srs?v=2" is judged by "ads.srs".
    return static_cast<void>(is_binary(rule_set, url.substr(0, url.find_first_of("?#"))));
  }
  if (text_at(rule_set, "type") != "local") return;
  refuse_unknown_keys(rule_set, local_rule_set_keys);
  const std::string path = text_at(rule_set, "path").value_or("");
  const bool binary = is_binary(rule_set, path);
  // A relative path is resolved against the current folder, which the option -D sets before the
  // configuration is loaded.
  const std::string bytes =
      with_context("open " + path, [&] { return platform::read_file(path_from_utf8(path)); });
  if (binary) {
    if (!bytes.starts_with("SRS")) fail("invalid sing-box rule-set file");
    // The fourth byte is the version. Read as unsigned, 0xFF is 255 and not -1; a file of three
    // bytes gets 0 and is refused below.
    const int version = bytes.size() > 3 ? static_cast<unsigned char>(bytes[3]) : 0;
    if (version < 1 || version > newest_rule_set_version(core_version()))
      fail("unsupported rule-set version: {}", version);
    // A version of at least 1 proves that there are four bytes, so this substr is in range.
    check_compressed_rules(std::string_view{bytes}.substr(4));
  } else {
    // Only the outline of a source rule set is checked, not the rules in it.
    const auto document = try_parse_json(bytes);
    if (!document || !document->is_object() || !unsigned_at(*document, "version") ||
        !member(*document, "rules").is_array())
      fail("decode rule-set {}: invalid source rule-set", path);
  }
}

void read_route(const Json& route, Config& config) {
  config.rules = elements_at(route, "rules");
  config.final_outbound = text_at(route, "final").value_or(config.outbounds.front().tag);
  std::ranges::for_each(elements_at(route, "rule_set"), check_rule_set);
}

// Establishes that the final outbound, each member of a group and each outbound that a rule names
// exist. Router dereferences the result of find on the strength of this.
void check_references(const Config& config) {
  const auto require = [&](const std::string& tag) {
    if (!config.find(tag)) fail("outbound not found: {}", tag);
  };
  require(config.final_outbound);
  for (const Outbound& outbound : config.outbounds) std::ranges::for_each(outbound.members, require);
  // A rule without an outbound, such as one that rejects, is checked with the final one, which has
  // already passed.
  for (const Json& rule : config.rules) require(text_at(rule, "outbound").value_or(config.final_outbound));
}

void read_experimental(const Json& experimental, Config& config) {
  const Json& api = member(experimental, "clash_api");
  if (const auto address = text_at(api, "external_controller")) {
    // The port is what follows the last colon: "localhost:9090" gives 9090.
    config.api_port = parse_integer<std::uint16_t>(split(*address, ':').back());
    if (!config.api_port) fail("invalid external_controller: {}", *address);
  }
  config.secret = text_at(api, "secret").value_or("");
  config.default_mode = text_at(api, "default_mode").value_or("Rule");
  const Json& cache = member(experimental, "cache_file");
  // Without an explicit true, cache_file stays unset and the router neither reads nor writes a
  // cache.
  if (bool_at(cache, "enabled") == true) {
    config.cache_file = path_from_utf8(text_at(cache, "path").value_or("cache.db"));
  }
}

}  // namespace

// The pointer leads into `outbounds`, so it holds only while that vector is neither changed nor
// moved.
const Outbound* Config::find(std::string_view tag) const {
  const auto found = std::ranges::find(outbounds, tag, &Outbound::tag);
  return found == outbounds.end() ? nullptr : &*found;
}

Config load_config(const fs::path& file) {
  return with_context(fmt::format("decode config at {}", file), [&] {
    const Json document = parse_json(platform::read_file(file));
    refuse_unknown_keys(document, sections);
    check_as_version(document, core_version());
    Config config;
    read_inbounds(document, config);
    read_outbounds(document, config);
    // Needs the outbounds read first, for the default of `final`.
    read_route(member(document, "route"), config);
    check_references(config);
    read_experimental(member(document, "experimental"), config);
    return config;
  });
}

}  // namespace zelvik::stand_in
