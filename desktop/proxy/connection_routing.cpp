// The user's controls over a connection: routing mode, node and delay test. None takes the connection lock.
// The core client's texts go to the log; the user reads what failed and what to do.
#include "base/log.h"
#include "base/scope_exit.h"
#include "desktop/proxy/connection.h"

namespace zelvik::proxy {
namespace {

/// How long the mode is read back once the core answers again: by then it has got to the requests
/// that it was sent while it did not answer.
constexpr Duration read_back_settling = 10s;
constexpr Duration read_back_pause = 500ms;

std::string_view mode_label(RoutingMode mode) {
  return mode == RoutingMode::global ? "全局代理" : "智能分流";
}

std::string line_label(const std::string& name) { return name == auto_node ? "自动选择" : name; }

constexpr std::string_view try_again = "稍等一会儿再试，一直不行就断开后重新连接";

}  // namespace

bool Connection::apply_mode(RoutingMode mode) {
  const ScopeExit announce{on_change_};
  std::uint64_t change = 0;
  const auto store_mode = [&](RoutingMode stored) {
    state_.settings.update([&](Settings& settings) {
      std::swap(settings.mode, stored);
      change = ++mode_changes_;
    });
    return stored;
  };
  const RoutingMode previous = store_mode(mode);
  CoreApiEndpoint endpoint;
  // Without a connection the next connect applies the stored mode.
  if (!attempt([&] { endpoint = core_api_endpoint(state_); })) return true;
  try {
    proxy::set_core_mode(endpoint, mode);
    return true;
  } catch (const std::exception& error) {
    log::warn("换模式 {}：{}", core_mode_name(mode), chain_of(error));
    store_mode(previous);
    if (dynamic_cast<const CoreApiTimedOut*>(&error)) {
      read_back_mode(endpoint, mode, change);
      return false;
    }
    if (dynamic_cast<const CoreKeptMode*>(&error)) {
      throw Error{fmt::format("服务器下发的线路配置不支持「{}」，模式还是「{}」；请联系客服",
                              mode_label(mode), mode_label(previous)),
                  error};
    }
    throw Error{fmt::format("代理内核没有完成这次切换，模式还是「{}」；{}", mode_label(previous), try_again),
                error};
  }
}

void Connection::read_back_mode(const CoreApiEndpoint& endpoint, RoutingMode mode, std::uint64_t change) {
  const std::uint64_t generation = state_.runtime.lock()->generation;
  tasks_.spawn("mode read-back", [=, this](std::stop_token stop) {
    std::optional<Instant> answered;
    const auto still_asked = [&] {
      return state_.runtime.lock()->generation == generation && mode_changes_ == change;
    };
    while (machine_.clock.sleep(read_back_pause, stop) && still_asked()) {
      bool made = false;
      if (!attempt([&] { made = core_mode_is(endpoint, mode, stop); })) continue;
      if (!made) {
        if (!answered) answered = machine_.clock.now();
        if (machine_.clock.now() - *answered < read_back_settling) continue;
        log::info("the core kept its mode rather than {}", core_mode_name(mode));
        return;
      }
      bool stored = false;
      state_.settings.update([&](Settings& settings) {
        if (mode_changes_ != change) return;
        settings.mode = mode;
        stored = true;
      });
      log::info("the core made the change to mode {} late", core_mode_name(mode));
      if (stored) on_change_();
      return;
    }
  });
}

void Connection::set_core_mode(const CoreApiEndpoint& endpoint, RoutingMode mode) {
  proxy::set_core_mode(endpoint, mode);
}

bool Connection::select_node(const std::string& name) {
  const CoreApiEndpoint endpoint = core_api_endpoint(state_);
  try {
    set_core_node(endpoint, name);
  } catch (const CoreApiTimedOut& error) {
    // The request may still reach the core. The node shown stays the one known to be in use, until
    // the watchdog reads the groups again.
    log::warn("换线路 {}：{}", name, chain_of(error));
    return false;
  } catch (const std::exception& error) {
    log::warn("换线路 {}：{}", name, chain_of(error));
    throw Error{fmt::format("代理内核没有换到「{}」，线路没变；{}", line_label(name), try_again), error};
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
