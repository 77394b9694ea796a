// The configuration as the stand-in core understands it, and the faults it refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/path.h"

namespace zelvik::stand_in {

struct Outbound {
  std::string tag;
  std::string type;
  /// Of a group.
  std::vector<std::string> members;
  std::optional<std::string> default_member;
  /// A node whose `server` begins with "dead" fails every delay test.
  bool dead = false;
};

// The check reads the JSON value's noexcept move as throwing.
struct Config {  // NOLINT(bugprone-exception-escape)
  std::optional<std::uint16_t> mixed_port;
  bool tun = false;
  std::optional<std::uint16_t> api_port;
  std::string secret;
  std::string default_mode;
  std::optional<fs::path> cache_file;
  std::vector<Outbound> outbounds;
  Json::array_t rules;
  std::string final_outbound;

  const Outbound* find(std::string_view tag) const;
};

/// Fails on what the real core would refuse, as far as our configurations go.
Config load_config(const fs::path& file);

}  // namespace zelvik::stand_in
