// The user's controls over a connection: routing mode, node and delay test. None takes the connection lock.
#include "base/log.h"
#include "base/scope_exit.h"
#include "desktop/proxy/connection.h"

namespace zelvik::proxy {

void Connection::apply_mode(RoutingMode mode) {
  const ScopeExit announce{on_change_};
  const auto store_mode = [this](RoutingMode stored) {
    state_.settings.update([&](Settings& settings) { std::swap(settings.mode, stored); });
    return stored;
  };
  const RoutingMode previous = store_mode(mode);
  CoreApiEndpoint endpoint;
  // Without a connection the next connect applies the stored mode.
  if (!attempt([&] { endpoint = core_api_endpoint(state_); })) return;
  try {
    proxy::set_core_mode(endpoint, mode);
  } catch (const std::exception&) {
    store_mode(previous);
    throw;
  }
}

void Connection::set_core_mode(const CoreApiEndpoint& endpoint, RoutingMode mode) {
  proxy::set_core_mode(endpoint, mode);
}

bool Connection::select_node(const std::string& name) {
  const CoreApiEndpoint endpoint = core_api_endpoint(state_);
  try {
    set_core_node(endpoint, name);
  } catch (const CoreApiTimedOut&) {
    // The request may still reach the core. The node shown stays the one known to be in use, until
    // the watchdog reads the groups again.
    return false;
  }
  state_.runtime.lock()->node = name;
  attempt([&] {
    const ProxyGroups groups = read_proxy_groups(endpoint);
    show_groups(*state_.runtime.lock(), groups);
  });
  on_change_();
  return true;
}

GroupDelays Connection::test_latency() {
  const CoreApiEndpoint endpoint = core_api_endpoint(state_);
  GroupDelays delays;
  try {
    delays = test_group_delay(endpoint);
  } catch (const std::exception& error) {
    log::warn("测速：{}", chain_of(error));
    throw Error{"代理内核没有给出结果，稍等一会儿再测", error};
  }
  attempt([&] { credit_auto_node(delays, read_proxy_groups(endpoint).auto_now); });
  apply_delays(state_.runtime.lock()->nodes, delays);
  return delays;
}

}  // namespace zelvik::proxy
