// The client of the running core's control API. Calls share nothing, so any thread may make them.
#pragma once

#include <map>

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

/// Nothing listens on the core's port: no core runs there.
struct CoreApiRefused : Error {
  using Error::Error;
};

/// The core did not answer in time.
struct CoreApiSilent : Error {
  CoreApiSilent();
};

/// The request went out, at least in part, and the core did not answer it in time: what it asked may
/// still happen, once the core gets to it.
struct CoreApiTimedOut : CoreApiSilent {};

/// The core took a change of mode and reports another mode: the profile's rules name no such mode.
struct CoreKeptMode : Error {
  using Error::Error;
};

struct ProxyGroups {
  /// The members of the user's group, without the automatic one.
  std::vector<NodeDelay> nodes;
  std::optional<std::string> now;
  std::optional<std::string> auto_now;
};

/// Milliseconds by name, for the members that answered.
using GroupDelays = std::map<std::string, std::uint32_t>;

/// What the core calls a routing mode.
std::string_view core_mode_name(RoutingMode mode);

/// Null for an answer without a body.
Json core_api_request(const CoreApiEndpoint& core, Duration limit, const std::string& method,
                      const std::string& path, const std::optional<Json>& body = {},
                      std::stop_token stop = {});

std::string core_api_version(const CoreApiEndpoint& core);
/// The time limit of a request that a user's control waits for.
inline constexpr Duration core_request_limit = 5s;

/// Reads the mode back, since the core acknowledges even one that it does not know. `limit` is that of
/// each of the two requests.
void set_core_mode(const CoreApiEndpoint& core, RoutingMode mode, Duration limit = core_request_limit,
                   std::stop_token stop = {});
/// Whether the core reports this mode as the one in use.
bool core_mode_is(const CoreApiEndpoint& core, RoutingMode mode, std::stop_token stop = {});
void set_core_node(const CoreApiEndpoint& core, const std::string& name, Duration limit = core_request_limit,
                   std::stop_token stop = {});
ProxyGroups read_proxy_groups(const CoreApiEndpoint& core, std::stop_token stop = {});
GroupDelays test_group_delay(const CoreApiEndpoint& core, std::stop_token stop = {});

/// Puts the groups into the run-time state.
void show_groups(RuntimeState& runtime, const ProxyGroups& groups);

/// The core reports a node once, under the first member that leads to it, so the node in use by the
/// automatic group may appear only under that group's name. This gives the node its delay.
void credit_auto_node(GroupDelays& delays, const std::optional<std::string>& auto_now);
/// Replaces every node's delay by the measured one, or by none.
void apply_delays(std::vector<NodeDelay>& nodes, const GroupDelays& delays);

}  // namespace zelvik::proxy
