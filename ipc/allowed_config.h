// What a core configuration may hold. The service checks what it is sent before it runs the core as
// SYSTEM, and the desktop checks what it generated before it runs or sends it: the parts that the
// desktop writes itself, and the profile's nodes, groups, DNS and rules, but nothing that has the core
// start a program, open a file of its own choosing or listen beyond this machine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

/// A key as the core compares it: without regard to case, by which a few letters beyond A to Z count
/// as ASCII ones.
std::string fold_key(std::string_view key);
/// The configuration with every key as the core reads it, so that a check finds what the core finds.
/// Fails when two keys of one object fold to one.
Json as_the_core_reads(const Json& config);

/// Fails with the first thing that is not allowed, and where it is. A local rule set must lie at
/// `rule_set_folder` followed by "<tag>.srs".
void check_allowed_config(const Json& config, std::string_view rule_set_folder);

struct RuleSetBytes {
  std::string_view name;
  std::string_view bytes;
};

/// Each file must be named by a local rule set of `config`, at `folder` followed by its name, and hold
/// what that rule set's format says, in a version that the core of `core_version` reads.
void check_rule_set_files(const Json& config, std::span<const RuleSetBytes> files, std::string_view folder,
                          const std::optional<std::string>& core_version);

/// The version of the rule set that `bytes` hold: a binary one is "SRS" and a version byte, a source one
/// a rule set in JSON. Nothing when they hold no rule set of that format.
std::optional<std::uint64_t> rule_set_version(std::string_view bytes, bool binary);

/// The newest rule-set format that the core of this version reads: 3 for 1.12, 4 for 1.13. One whose
/// version is unknown is taken to read 3, as every core of the supported line does.
std::uint64_t readable_rule_set_version(const std::optional<std::string>& core_version);

/// Why that core cannot read a rule set of that version, in the user's words; nothing when it can.
std::optional<std::string> unreadable_rule_set(std::uint64_t version,
                                               const std::optional<std::string>& core_version);

}  // namespace zelvik::ipc
