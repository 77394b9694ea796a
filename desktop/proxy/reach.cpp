/*
 * Probes the configured sites in parallel and reports which ones answered and how fast. One
 * snapshot of the runtime state fixes the route for all probes, so `via` holds for every item.
 * Transport errors become items, not exceptions.
 */
#include "desktop/proxy/reach.h"

#include <future>

#include "desktop/account/net.h"
#include "product.h"

namespace zelvik::proxy {
namespace {

constexpr Duration connect_limit = 5s;
constexpr Duration response_limit = 6s;

std::string classify_net_error(const account::TransportError& error) {
  using enum account::TransportFault;
  switch (error.fault) {
    case connect_timeout:
    case timeout: return "连接超时";
    case reset: return "连接被重置";
    case tls: return "安全连接失败";
    case name_not_found: return "找不到地址";
    // A fault without its own text is worded by how far it got: after connecting, or before.
    default: return error.connected ? "打不开" : "连不上";
  }
}

ReachItem probe(const ReachTarget& target, const std::optional<std::string>& proxy, const Clock& clock) {
  const Instant start = clock.now();
  try {
    const account::HttpExchange answered{
        {.url = target.url,
         .headers = {{"User-Agent", fmt::format("Mozilla/5.0 Zelvik/{}", product::version)}},
         .proxy = proxy,
         .connect_limit = connect_limit,
         .total_limit = response_limit}};
    // Reached for any HTTP status, as only a transport error throws past it. Milliseconds are
    // truncated.
    return {.id = target.id, .ok = true, .ms = (clock.now() - start) / 1ms};
  } catch (const account::TransportError& error) {
    return {.id = target.id, .error = classify_net_error(error)};
  }
}

}  // namespace

ReachReport probe_reach(const AppState& state, const Machine& machine) {
  const RuntimeState runtime = state.runtime.get();
  std::optional<std::string> proxy;
  if (runtime.phase == ConnectionPhase::connected) proxy = account::local_proxy_address(runtime.mixed_port);

  std::vector<std::future<ReachItem>> probes;
  for (const ReachTarget& target : machine.hosts.reach_targets) {
    // The tasks borrow `proxy` by reference; it is declared before `probes`, whose futures wait
    // for their tasks when destroyed.
    probes.push_back(std::async(std::launch::async, [&] { return probe(target, proxy, machine.clock); }));
  }
  ReachReport report{.via = proxy ? "line" : "direct"};
  // Collected in target order, whichever probe finishes first.
  for (auto& running : probes) report.items.push_back(running.get());
  report.at = machine.clock.unix_seconds();
  return report;
}

}  // namespace zelvik::proxy
