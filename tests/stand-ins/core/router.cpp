/*
 * Decides where a connection goes and keeps what the control API shows and changes. open tries the
 * rules in order, follows the chosen groups down to a node and lists the connection until close.
 * Choices of mode and node are written to the cache file, if there is one, and read back by the
 * constructor. One mutex guards the changing state: the public methods take it, while the private
 * helpers expect it to be held, as it is not recursive.
 */
#include "tests/stand-ins/core/router.h"

#include <algorithm>

#include "base/text.h"
#include "platform/files.h"

namespace zelvik::stand_in {
namespace {

/// Nothing is measured: each outbound is this much slower than the one before it.
constexpr int delay_step_ms = 20;

/// The condition of a rule that holds, as the core words it. Rule sets match nothing here.
std::optional<std::string> match(const Json& rule, std::string_view host, std::string_view mode) {
  // An exact comparison is enough, because set_mode stores the spelling that the configuration
  // uses.
  if (text_at(rule, "clash_mode") == mode) return fmt::format("clash_mode={}", mode);
  for (const std::string domain : elements_at(rule, "domain")) {
    if (host == domain) return "domain=" + domain;
  }
  for (const std::string suffix : elements_at(rule, "domain_suffix")) {
    if (host.ends_with(suffix)) return "domain_suffix=" + suffix;
  }
  return std::nullopt;
}

}  // namespace

// mode_ is initialised from `config`, not from the moved parameter, which works because `config`
// is declared first.
Router::Router(Config given) : config{std::move(given)}, mode_{config.default_mode} {
  // The cache has to be read whole before the first select, which saves and so overwrites the
  // file.
  const auto stored = config.cache_file ? platform::try_read_file(*config.cache_file) : std::nullopt;
  const Json cache = try_parse_json(stored.value_or("")).value_or(Json::object());
  // A stored choice whose group or member is gone from the configuration is dropped, as select
  // refuses it.
  for (const auto& [group, name] : member(cache, "selected").items()) select(group, name);
  set_mode(text_at(cache, "mode").value_or(mode_));
}

std::optional<int> Router::open(const std::string& host) {
  std::scoped_lock lock{mutex_};
  std::string outbound = config.final_outbound;
  std::string rule_text = "final";
  // The first rule that holds decides. A match on a domain is listed as, say, "domain=example.org
  // => route(PROXY)"; with no match the final outbound is used.
  for (const Json& rule : config.rules) {
    const auto condition = match(rule, host, mode_);
    if (!condition) continue;
    if (text_at(rule, "action") == "reject") return std::nullopt;
    outbound = rule.at("outbound");
    rule_text = fmt::format("{} => route({})", *condition, outbound);
    break;
  }
  if (config.find(outbound)->type == "block") return std::nullopt;
  // Numbers start at 1 and are not used again after close.
  connections_[++last_connection_] = {
      {"metadata", {{"host", host}}}, {"chains", chain_from(outbound)}, {"rule", rule_text}};
  return last_connection_;
}

void Router::close(int connection) {
  std::scoped_lock lock{mutex_};
  connections_.erase(connection);
}

void Router::set_mode(std::string_view mode) {
  std::scoped_lock lock{mutex_};
  for (const std::string& known : modes()) {
    // Takes over the configured spelling: "global" sets "Global". An unknown mode changes nothing.
    if (equals_ignoring_ascii_case(known, mode)) mode_ = known;
  }
  save();
}

bool Router::select(const std::string& group, const std::string& member) {
  // Needs no lock yet, as `config` is const; the lock below is for selected_.
  const Outbound* selector = config.find(group);
  if (!selector || std::ranges::count(selector->members, member) == 0) return false;
  std::scoped_lock lock{mutex_};
  selected_[group] = member;
  save();
  return true;
}

Json Router::test_delays(const Outbound& group) {
  std::scoped_lock lock{mutex_};
  Json answer = Json::object();
  // Forgets the last test, so a node outside this group no longer shows a delay.
  delays_.clear();
  for (const std::string& name : group.members) {
    // The member may itself be a group; the front of its chain is the node that it leads to now.
    const Outbound* node = config.find(chain_from(name).front());
    if (node->dead || delays_.contains(node->tag)) continue;
    // The delay follows from the position among all outbounds: the third one gets 20 * (2 + 1) =
    // 60. The answer goes by member name, delays_ by the node's tag.
    answer[name] = delays_[node->tag] = delay_step_ms * static_cast<int>(node - config.outbounds.data() + 1);
  }
  return answer;
}

Json Router::configs() const {
  std::scoped_lock lock{mutex_};
  return {{"mode", mode_}, {"mode-list", modes()}};
}

Json Router::proxies() const {
  std::scoped_lock lock{mutex_};
  Json all = Json::object();
  for (const Outbound& outbound : config.outbounds) {
    Json& entry =
        all[outbound.tag] = {{"name", outbound.tag}, {"type", outbound.type}, {"history", Json::array()}};
    if (delays_.contains(outbound.tag)) entry["history"].push_back({{"delay", delays_.at(outbound.tag)}});
    // A plain node has no "all" or "now", and current_member needs at least one member.
    if (outbound.members.empty()) continue;
    entry["all"] = outbound.members;
    entry["now"] = current_member(outbound);
  }
  return {{"proxies", all}};
}

Json Router::connections() const {
  std::scoped_lock lock{mutex_};
  Json list = Json::array();
  for (const auto& [id, connection] : connections_) list.push_back(connection);
  // The totals are atomic because the pumps add to them without taking the lock.
  return {{"uploadTotal", uploaded.load()}, {"downloadTotal", downloaded.load()}, {"connections", list}};
}

// The default mode comes first, the others in the order of the rules: with "Rule" as default and
// rules for Global, Direct and Global, the list is Rule, Global, Direct.
std::vector<std::string> Router::modes() const {
  std::vector<std::string> known{config.default_mode};
  for (const Json& rule : config.rules) {
    const auto mode = text_at(rule, "clash_mode");
    if (mode && std::ranges::count(known, *mode) == 0) known.push_back(*mode);
  }
  return known;
}

// An explicit choice wins for either kind of group. Otherwise a selector takes its default or
// first member, and other groups take the first member not marked dead, or the first of all if
// every one is.
std::string Router::current_member(const Outbound& group) const {
  if (selected_.contains(group.tag)) return selected_.at(group.tag);
  if (group.type == "selector") return group.default_member.value_or(group.members.front());
  const auto live =
      std::ranges::find_if(group.members, [&](const auto& tag) { return !config.find(tag)->dead; });
  return live == group.members.end() ? group.members.front() : *live;
}

std::vector<std::string> Router::chain_from(const std::string& tag) const {
  const Outbound& outbound = *config.find(tag);
  // Goes down through the groups before adding its own tag: if PROXY now uses node a, the chain is
  // a, PROXY.
  auto chain = outbound.members.empty() ? std::vector<std::string>{} : chain_from(current_member(outbound));
  chain.push_back(tag);
  return chain;
}

// Writes mode and choices together, replacing the whole file. The caller holds the lock, except in
// the constructor's start, where select takes it.
void Router::save() const {
  const Json cache = {{"mode", mode_}, {"selected", selected_}};
  if (config.cache_file) platform::write_file(*config.cache_file, compact(cache));
}

}  // namespace zelvik::stand_in
