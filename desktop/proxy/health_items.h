// What each observation of the health check means, in the user's words. Nothing here does any I/O.
#pragma once

#include "desktop/account/transport.h"
#include "desktop/proxy/clash.h"
#include "desktop/proxy/health_report.h"
#include "desktop/proxy/hosts.h"
#include "desktop/state/account_records.h"

namespace zelvik::proxy {

/// The outcome of one HTTP request.
struct Fetched {
  /// Set when no response came, in the user's words; the rest is then empty.
  std::optional<std::string> error;
  /// The library's own text behind `error`, when `error` is our summary of it.
  std::string cause;
  int status = 0;
  std::string body;
  std::int64_t ms = 0;
};

/// What went wrong with a request, for a user who has never heard of TLS.
std::string transport_failure_text(account::TransportFault fault);

HealthItem account_item(const std::optional<ProfileMeta>& profile, std::uint64_t unix_now);
HealthItem not_connected_item();
HealthItem core_item(const RuntimeState& runtime);
HealthItem takeover_item(const RuntimeState& runtime);

HealthItem foreign_site_item(const Fetched& site);
HealthItem domestic_site_item(const Fetched& site);
HealthItem exit_address_item(const Fetched& whoami);

/// `cause` is the core client's own text, shown only as a detail.
HealthItem delay_test_failed_item(std::string cause);
HealthItem availability_item(const std::vector<NodeDelay>& nodes);
HealthItem choice_item(const ProxyGroups& groups);

/// Reads the verdict on each sample from the core's answer to GET /connections.
/// In the global mode every sample that the default policy sends direct is expected on the line.
std::vector<RouteCheck> route_checks(const std::vector<RouteSample>& samples, const Json& connections,
                                     RoutingMode mode = RoutingMode::rule);
HealthItem routing_item(const std::vector<RouteCheck>& routes);

HealthItem lookup_item(const std::string& host, const std::vector<std::string>& addresses);
HealthItem lookup_failed_item(const std::string& host, std::string detail);

}  // namespace zelvik::proxy
