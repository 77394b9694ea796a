/*
 * Judges a configuration document as a core of a given minor version would: each check passes,
 * warns on standard error or fails. The version text is first reduced to a minor number of at most
 * 13, and the checks on DNS, outbounds, ECH and rules compare that number with their limits. Old
 * shapes go through one shared report that weighs a removal version and an environment variable,
 * while shapes that are too new fail directly. The first failure ends the run, so warnings written
 * before it have already gone out.
 */
#include "tests/stand-ins/core/versions.h"

#include <cstdio>
#include <functional>

#include "base/error.h"
#include "base/text.h"
#include "platform/environment.h"

namespace zelvik::stand_in {
namespace {

/// A shape that a line of the core deprecated, with the minor version that removes it.
struct Deprecation {
  std::string_view name;
  // The minor number alone: 14 stands for 1.14.
  int removed_in;
  // The end of the variable's name; `report` puts `ENABLE_DEPRECATED_` in front of it.
  std::string_view variable;
};

const Deprecation legacy_dns_servers{"legacy DNS servers", 14, "LEGACY_DNS_SERVERS"};
const Deprecation legacy_fakeip{"legacy fakeip options", 14, "LEGACY_DNS_FAKEIP_OPTIONS"};
const Deprecation outbound_dns_rule{"outbound DNS rule item", 14, "OUTBOUND_DNS_RULE_ITEM"};
const Deprecation missing_resolver{"missing domain resolver", 14, "MISSING_DOMAIN_RESOLVER"};
const Deprecation domain_strategy{"legacy domain strategy options", 14, "LEGACY_DOMAIN_STRATEGY_OPTIONS"};
const Deprecation dns_outbound{"dns outbound", 13, "SPECIAL_OUTBOUNDS"};
const Deprecation wireguard_outbound{"WireGuard outbound", 13, "WIREGUARD_OUTBOUND"};
const Deprecation direct_override{"destination override fields in direct outbound", 13,
                                  "DESTINATION_OVERRIDE_FIELDS"};
const Deprecation ech_options{"legacy ECH options", 13, "LEGACY_ECH_OPTIONS"};

void warn(std::string_view text) {
  std::fputs(fmt::format("WARN[0000] {}\n", text).c_str(), stderr);
  std::fflush(stderr);
}

/// One minor version before its removal a deprecation stops the core, unless its variable is set; from
/// its removal on the shape is gone.
void report(const Deprecation& deprecation, int line) {
  if (line >= deprecation.removed_in)
    fail("{} is deprecated and removed in sing-box 1.{}.0", deprecation.name, deprecation.removed_in);
  const std::string text = fmt::format("{} is deprecated and will be removed in sing-box 1.{}.0",
                                       deprecation.name, deprecation.removed_in);
  const std::string variable = fmt::format("ENABLE_DEPRECATED_{}", deprecation.variable);
  // Only the exact text `true` counts as set; `1` does not.
  if (line + 1 < deprecation.removed_in || platform::get_env(variable) == "true") return warn(text);
  fail("{}, to continue using this feature, set environment variable {}=true", text, variable);
}

// Visits a rule before the rules nested in it, so a failure names the outer one first.
void each_rule(const Json& holder, const std::function<void(const Json&)>& visit) {
  for (const Json& rule : elements_at(holder, "rules")) {
    visit(rule);
    each_rule(rule, visit);
  }
}

bool is_domain(std::string_view server) {
  return !contains(server, ":") && std::ranges::any_of(server, [](char c) { return is_ascii_letter(c); });
}

void check_dns(const Json& document, int line) {
  const Json& dns = member(document, "dns");
  const Json::array_t& servers = elements_at(dns, "servers");
  for (const Json& server : servers) {
    const std::string type = text_at(server, "type").value_or("");
    // A server without a type counts as a legacy one.
    if (type.empty() || type == "legacy") report(legacy_dns_servers, line);
  }
  if (bool_at(member(dns, "fakeip"), "enabled") == true) report(legacy_fakeip, line);
  each_rule(dns, [&](const Json& rule) {
    if (rule.contains("outbound")) report(outbound_dns_rule, line);
  });
  // With fewer than two servers, or a default resolver in `route`, no outbound has to name a
  // resolver of its own.
  if (servers.size() < 2 || text_at(member(document, "route"), "default_domain_resolver")) return;
  for (const Json& outbound : elements_at(document, "outbounds")) {
    if (is_domain(text_at(outbound, "server").value_or("")) && !outbound.contains("detour") &&
        !outbound.contains("domain_resolver"))
      report(missing_resolver, line);
  }
}

void check_ech(const Json& value, int line) {
  // Iterating over a scalar yields that same scalar, so without this return the recursion below
  // would never end.
  if (!value.is_structured()) return;
  if (value.is_object()) {
    const Json& ech = member(value, "ech");
    if (bool_at(ech, "pq_signature_schemes_enabled") == true ||
        bool_at(ech, "dynamic_record_sizing_disabled") == true)
      report(ech_options, line);
  }
  for (const Json& child : value) check_ech(child, line);
}

void check_outbounds(const Json& document, int line) {
  for (const Json& outbound : elements_at(document, "outbounds")) {
    const std::string type = text_at(outbound, "type").value_or("");
    if (type == "dns") report(dns_outbound, line);
    if (type == "wireguard") report(wireguard_outbound, line);
    // A type that is too new, not deprecated: no variable lets it through.
    if (type == "naive" && line < 13) fail("unknown outbound type: naive");
    if (type == "direct" && (outbound.contains("override_address") || outbound.contains("override_port")))
      report(direct_override, line);
    if (outbound.contains("domain_strategy")) report(domain_strategy, line);
  }
}

/// What 1.13 added to rules, which 1.12 does not know.
void check_rules(const Json& document, int line) {
  if (line >= 13) return;
  const auto check = [](const Json& rule) {
    if (rule.contains("interface_address")) fail("json: unknown field \"interface_address\"");
    const std::string action = text_at(rule, "action").value_or("");
    if (action == "bypass") fail("unknown rule action: bypass");
    if (action == "reject" && text_at(rule, "method") == "reply") fail("unknown reject method: reply");
  };
  each_rule(member(document, "route"), check);
  each_rule(member(document, "dns"), check);
  // Each inline rule set holds a `rules` list of its own, outside the route's.
  for (const Json& rule_set : elements_at(member(document, "route"), "rule_set")) each_rule(rule_set, check);
}

int line_of(std::string_view version) {
  const std::vector<std::string_view> parts = split(version, '.');
  // `1.12.24` gives 12 and `1.15.0` gives 13. Text without a readable minor number also counts as
  // 13.
  const int minor = parts.size() > 1 ? parse_integer<int>(parts[1]).value_or(13) : 13;
  return std::min(minor, 13);
}

}  // namespace

int newest_rule_set_version(std::string_view version) { return line_of(version) >= 13 ? 4 : 3; }

void check_as_version(const Json& document, std::string_view version) {
  const int line = line_of(version);
  check_dns(document, line);
  check_outbounds(document, line);
  check_ech(document, line);
  check_rules(document, line);
}

}  // namespace zelvik::stand_in
