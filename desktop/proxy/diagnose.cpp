/*
 * Probes a connection layer by layer and gathers the findings as items of one report. HealthCheck
 * copies the state it needs when it is built, then runs its probes one after another on the
 * caller's thread; without a connection it stops after the account. A probe's error is turned into
 * an item or leaves its data empty, so that the later probes still run. A timer thread shares a
 * stop source with the probes, and when it fires the finished report is given up for an error.
 */
#include "desktop/proxy/diagnose.h"

#include <thread>

#include "base/name_lookup.h"
#include "base/text.h"
#include "base/trouble.h"
#include "desktop/account/net.h"
#include "desktop/proxy/health_items.h"
#include "product.h"

namespace zelvik::proxy {
namespace {

// Caps the whole pass, since the limits below add up: the three site requests alone may take 45 s,
// and each route sample up to 8 s and each name up to 6 s more.
constexpr Duration check_limit = 120s;
constexpr Duration request_limit = 15s;
constexpr Duration tunnel_limit = 8s;
/// What the core needs to list a new tunnel.
constexpr Duration listing_pause = 900ms;
constexpr Duration connection_list_limit = 5s;
constexpr Duration lookup_limit = 6s;

// `line` sends a request through the core's local port; `direct` sets no proxy on it.
enum class Way { line, direct };

/// One run. After a stop request every probe that is left fails at once.
class HealthCheck {
 public:
  // State is read once, here, so the whole report speaks of one connection. Should the core
  // restart meanwhile, the probes go on with the old port and secret.
  HealthCheck(const AppState& state, const Machine& machine, std::stop_token stop)
      : machine_{machine},
        stop_{std::move(stop)},
        profile_{profile_meta_snapshot(state)},
        runtime_{state.runtime.get()},
        mode_{mode_in_use(runtime_, state.settings.snapshot().mode)} {}

  // Callable only on a temporary, because it moves the report out and leaves nothing for a second
  // run.
  HealthReport run() && {
    const Instant start = machine_.clock.now();
    add(account_item(profile_, machine_.clock.unix_seconds()));
    if (runtime_.phase == ConnectionPhase::connected) {
      add(core_item(runtime_));
      add(takeover_item(runtime_));
      check_sites();
      check_nodes();
      check_routing();
      for (const std::string& host : machine_.hosts.dns_samples) check_name(host);
      // Comes after the last item, because it is given the report as a whole.
      conclude(report_);
    } else {
      add(not_connected_item());
      report_.summary = "未连接，后面的检查都跳过了";
    }
    report_.duration_ms = (machine_.clock.now() - start) / 1ms;
    return std::move(report_);
  }

 private:
  void add(HealthItem item) { report_.items.push_back(std::move(item)); }
  CoreApiEndpoint core() const { return {runtime_.api_secret, runtime_.api_port}; }

  // Hands a failure back in `error` instead of throwing it, so a site that is down still gets its
  // item. `cause` is filled only for a failed request, and `ms` covers the whole reply with its
  // body.
  Fetched timed_get(const std::string& url, Way way) const {
    account::RequestSpec request{
        .url = url,
        .headers = {{"User-Agent", fmt::format("Zelvik/{} (diagnose)", product::version)}},
        .timeout = request_limit,
        .stop = stop_};
    if (way == Way::line) request.proxy = account::local_proxy_address(runtime_.mixed_port);
    const Instant start = machine_.clock.now();
    try {
      account::HttpReply reply = account::http_request(std::move(request));
      return {
          .status = reply.status, .body = std::move(reply.body), .ms = (machine_.clock.now() - start) / 1ms};
    } catch (const account::RequestFailed& error) {
      return {.error = transport_failure_text(error.fault), .cause = trouble_of(error).cause};
    } catch (const std::exception& error) {
      return {.error = error.what()};
    }
  }

  void add_with_cause(HealthItem item, std::string cause) {
    item.cause = std::move(cause);
    add(std::move(item));
  }

  void check_sites() {
    const Fetched foreign = timed_get(machine_.hosts.foreign_url, Way::line);
    add_with_cause(foreign_site_item(foreign), foreign.cause);
    const Fetched domestic = timed_get(machine_.hosts.domestic_url, Way::direct);
    add_with_cause(domestic_site_item(domestic), domestic.cause);
    // With no endpoint to ask, the report has no exit address item at all.
    if (!profile_ || profile_->endpoints.empty()) return;
    // Trimming keeps an endpoint that ends in slashes from giving a path such as "//v1/whoami".
    const std::string whoami = fmt::format("{}/v1/whoami", trim_end(profile_->endpoints.front(), "/"));
    const Fetched exit = timed_get(whoami, Way::line);
    add_with_cause(exit_address_item(exit), exit.cause);
  }

  void check_nodes() {
    GroupDelays delays;
    try {
      delays = test_group_delay(core(), stop_);
    } catch (const std::exception& error) {
      // Without delays there is nothing to judge the nodes by, so this one item stands for the
      // whole step.
      return add(delay_test_failed_item(chain_of(error)));
    }
    ProxyGroups groups;
    // If this read fails, `groups` stays empty and both items below are still made from it.
    attempt([&] { groups = read_proxy_groups(core(), stop_); });
    // Needs the groups just read, and has to precede apply_delays, which carries `delays` over to
    // the report's nodes.
    credit_auto_node(delays, groups.auto_now);
    report_.nodes = groups.nodes;
    apply_delays(report_.nodes, delays);
    add(availability_item(report_.nodes));
    add(choice_item(groups));
  }

  TcpStream open_tunnel(const std::string& host) const {
    // One deadline for connecting and writing together. The answer to CONNECT is not read, as the
    // verdict comes from the core's list.
    const Deadline deadline{tunnel_limit, stop_};
    TcpStream tunnel = TcpStream::connect(loopback_address, runtime_.mixed_port, deadline);
    tunnel.write(fmt::format("CONNECT {0}:443 HTTP/1.1\r\nHost: {0}:443\r\n\r\n", host), deadline);
    return tunnel;
  }

  /// Holds a tunnel to each sample open, and reads from the core's own list where it sent them.
  void check_routing() {
    // These have to live until the list has been read, since a closed tunnel would drop out of it.
    std::vector<TcpStream> tunnels;
    for (const RouteSample& sample : machine_.hosts.route_samples) {
      // Caught for each sample, so that one failed tunnel does not keep the others from being
      // opened.
      attempt([&] { tunnels.push_back(open_tunnel(sample.host)); });
    }
    // One pause after the last tunnel serves them all, rather than one for each.
    machine_.clock.sleep(listing_pause, stop_);
    Json listed;
    attempt(
        [&] { listed = core_api_request(core(), connection_list_limit, "GET", "/connections", {}, stop_); });
    report_.routes = route_checks(machine_.hosts.route_samples, listed, mode_);
    add(routing_item(report_.routes));
  }

  void check_name(const std::string& host) {
    try {
      // An error thrown by the lookup leaves before `add`, so each name gets exactly one item.
      add(lookup_item(host, look_up_addresses(host, {lookup_limit, stop_})));
    } catch (const TimedOut&) {
      add(lookup_failed_item(host, "解析超时"));
    } catch (const std::exception& error) {
      add_with_cause(lookup_failed_item(host, "解析失败"), error.what());
    }
  }

  const Machine& machine_;
  const std::stop_token stop_;
  const std::optional<ProfileMeta> profile_;
  // Has to stay above `mode_`, whose initializer reads it; members are initialized in the order of
  // declaration.
  const RuntimeState runtime_;
  const RoutingMode mode_;
  HealthReport report_;
};

}  // namespace

HealthReport run_diagnostics(const AppState& state, const Machine& machine) {
  // Declared before the timer, so that it outlives the thread that refers to it.
  std::stop_source too_late;
  // Leaving the function requests `finished` and joins, so a pass that ends after 5 s does not
  // wait out the other 115.
  const std::jthread timer{[&](std::stop_token finished) {
    if (machine.clock.sleep(check_limit, finished)) too_late.request_stop();
  }};
  HealthReport report = HealthCheck{state, machine, too_late.get_token()}.run();
  // A pass cut short still returns, with the probes that were left shown as failures, so it must
  // not pass for a real result.
  if (too_late.stop_requested()) fail("体检超时，请稍后重试");
  return report;
}

}  // namespace zelvik::proxy
