// What a core configuration may hold. The service checks what it is sent before it runs the core as
// SYSTEM, and the desktop checks what it generated before it runs or sends it: the parts that the
// desktop writes itself, and the profile's nodes, groups, DNS and rules, but nothing that has the core
// start a program, open a file of its own choosing or listen beyond this machine.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/json.h"

namespace zelvik::ipc {

/// How the service's core reaches its rule-set files: relative to its working folder.
inline constexpr char rule_sets_in_work[] = "rulesets/";
/// Relative to the core's working folder.
inline constexpr char cache_file_name[] = "cache.db";

/// The listener for the user's own programs.
Json mixed_inbound(std::uint16_t port);
/// The interface of TUN mode.
Json tun_inbound();

/// The route rule that must come first wherever there are endpoints, null where there are none: it
/// refuses what their peers open towards this machine. A WireGuard endpoint hands that to the route as an
/// inbound does, and what is addressed to the endpoint's own address to 127.0.0.1.
Json endpoint_inbound_rule(const Json& endpoints);

/// Fails with the first thing that is not allowed, and where it is. A local rule set must lie at
/// `rule_set_folder` followed by "<tag>.srs".
void check_allowed_config(const Json& config, std::string_view rule_set_folder);

struct RuleSetBytes {
  std::string_view name;
  std::string_view bytes;
};

/// Each file must be named by a local rule set of `config`, under `rule_sets_in_work`, and hold what
/// that rule set's format says.
void check_rule_set_files(const Json& config, std::span<const RuleSetBytes> files);

/// A binary rule set is "SRS" and a version byte; a source one a rule set in JSON.
bool holds_rule_set(std::string_view bytes, bool binary);

}  // namespace zelvik::ipc
