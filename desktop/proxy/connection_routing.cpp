// The user's controls over a connection: routing mode, node and delay test. None takes the connection lock.
// The core client's texts go to the log; the user reads what failed and what to do.
#include "base/log.h"
#include "base/scope_exit.h"
#include "desktop/proxy/connection.h"

namespace zelvik::proxy {
namespace {

/// How long the user waits for the core to answer a change, before being told that it is not known yet.
constexpr Duration answer_limit = core_request_limit;
/// How long a change sent to the core may wait for its answer: a core that is stopped or busy takes
/// it once it runs again, so the desktop waits for that, rather than send the next one beside it. The
/// end of the connection ends the wait sooner.
constexpr Duration patience = 1h;

std::string_view mode_label(RoutingMode mode) {
  return mode == RoutingMode::global ? "全局代理" : "智能分流";
}

std::string line_label(const std::string& name) { return name == auto_node ? "自动选择" : name; }

constexpr std::string_view try_again = "稍等一会儿再试，一直不行就断开后重新连接";

std::string failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return chain_of(error);
  }
}

bool confirmed(ChangeOutcome outcome, std::string_view what, std::string_view value) {
  if (outcome == ChangeOutcome::unanswered) log::warn("{} {}：内核还没有回应", what, value);
  return outcome == ChangeOutcome::made;
}

}  // namespace

CoreChanges<RoutingMode>::Hooks Connection::mode_hooks() {
  return {
      .send =
          [this](RoutingMode mode, std::stop_token stop) {
            proxy::set_core_mode(core_api_endpoint(state_), mode, patience, stop);
          },
      .answered =
          [this](RoutingMode mode, const std::exception_ptr& failure, bool newest) {
            if (failure) log::warn("换模式 {}：{}", core_mode_name(mode), failure_text(failure));
            const std::optional<RoutingMode> in_use = state_.runtime.with([&](RuntimeState& runtime) {
              if (!failure) runtime.core_mode = mode;
              return runtime.core_mode;
            });
            // Once nothing more is asked for, the stored mode is the one the core has.
            if (newest && in_use && state_.settings.snapshot().mode != *in_use)
              state_.settings.update([&](Settings& settings) { settings.mode = *in_use; });
          },
      .show = [this](const std::optional<RoutingMode>& mode) { state_.runtime.lock()->mode_pending = mode; },
      .announce = on_change_,
  };
}

CoreChanges<std::string>::Hooks Connection::node_hooks() {
  return {
      .send = [this](
                  const std::string& name,
                  std::stop_token stop) { set_core_node(core_api_endpoint(state_), name, patience, stop); },
      .answered =
          [this](const std::string& name, const std::exception_ptr& failure, bool) {
            if (failure) {
              log::warn("换线路 {}：{}", name, failure_text(failure));
              return;
            }
            state_.runtime.lock()->node = name;
            attempt([&] {
              const ProxyGroups groups = read_proxy_groups(core_api_endpoint(state_));
              show_groups(*state_.runtime.lock(), groups);
            });
          },
      .show = [this](const std::optional<std::string>& name) { state_.runtime.lock()->node_pending = name; },
      .announce = on_change_,
  };
}

bool Connection::apply_mode(RoutingMode mode) {
  const ScopeExit announce{on_change_};
  RoutingMode previous{};
  // Written first, so that a change which cannot be kept is refused before the core is asked.
  state_.settings.update([&](Settings& settings) { previous = std::exchange(settings.mode, mode); });
  // Without a connection the next connect applies the stored mode.
  if (connection_phase(state_) != ConnectionPhase::connected) return true;
  try {
    return confirmed(mode_changes_.ask(mode, answer_limit), "换模式", core_mode_name(mode));
  } catch (const std::exception& error) {
    // Without a mode known to be in use, the stored one is put back.
    const std::optional<RoutingMode> known = state_.runtime.get().core_mode;
    if (!known) state_.settings.update([&](Settings& settings) { settings.mode = previous; });
    const RoutingMode in_use = known.value_or(previous);
    if (dynamic_cast<const CoreKeptMode*>(&error)) {
      throw Error{fmt::format("服务器下发的线路配置不支持「{}」，模式还是「{}」；请联系客服",
                              mode_label(mode), mode_label(in_use)),
                  error};
    }
    throw Error{fmt::format("代理内核没有完成这次切换，模式还是「{}」；{}", mode_label(in_use), try_again),
                error};
  }
}

void Connection::set_core_mode(RoutingMode mode) { mode_changes_.ask(mode, answer_limit); }

bool Connection::select_node(const std::string& name) {
  core_api_endpoint(state_);  // "尚未连接" unless connected
  try {
    return confirmed(node_changes_.ask(name, answer_limit), "换线路", name);
  } catch (const std::exception& error) {
    throw Error{fmt::format("代理内核没有换到「{}」，线路没变；{}", line_label(name), try_again), error};
  }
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
