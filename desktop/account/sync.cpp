#include "desktop/account/sync.h"

#include "base/log.h"
#include "base/scope_exit.h"
#include "desktop/account/access_code.h"
#include "desktop/account/account_files.h"
#include "desktop/account/profile.h"

namespace zelvik::account {
namespace {

constexpr Duration first_check_after = 8s;
constexpr Duration check_interval = 60s;
constexpr std::uint64_t retry_seconds = 300;

/// The status says that a sync is running for as long as the answer lives.
auto show_syncing(AppState& state) {
  state.runtime.lock()->syncing = true;
  return ScopeExit{[&state] { state.runtime.lock()->syncing = false; }};
}

}  // namespace

ProfileSync::ProfileSync(AppState& state, webshell::EventSink& events, ConnectionControl& connection,
                         Clock& clock)
    : state_{state}, events_{events}, connection_{connection}, clock_{clock} {}

ProfileMeta ProfileSync::sync_profile(std::string_view code) {
  const Account account = parse_access_code(code);
  const auto syncing = show_syncing(state_);
  FetchOutcome outcome = request_profile(state_, account, clock_);
  if (const auto* blocked = std::get_if<Blocked>(&outcome)) throw Error{blocked_reason_text(blocked->reason)};
  if (std::holds_alternative<NotModified>(outcome)) fail("服务器返回了空响应（304）");

  const ProfileMeta meta =
      apply_profile(account, std::get<Fetched>(std::move(outcome)), Occasion::import).meta;
  log::info("activation imported: {} node(s)", meta.node_count);
  if (meta.blocked_reason) {
    log::info("imported profile is blocked ({}); not connecting", *meta.blocked_reason);
    disconnect_if_connected();
  } else {
    connect_after_import();
  }
  return meta;
}

SyncResult ProfileSync::refresh_profile() {
  const std::optional<Account> account = state_.account.get();
  if (!account || !profile_meta_snapshot(state_)) fail("尚未导入激活码");
  const auto syncing = show_syncing(state_);
  try {
    const SyncResult result = refresh_with(*account);
    state_.runtime.lock()->sync_retry_at = 0;
    return result;
  } catch (const Error&) {
    const std::uint64_t retry_at = clock_.unix_seconds() + retry_seconds;
    state_.runtime.lock()->sync_retry_at = retry_at;
    throw;
  }
}

SyncResult ProfileSync::refresh_with(const Account& account) {
  FetchOutcome outcome = request_profile(state_, account, clock_);
  if (std::holds_alternative<NotModified>(outcome)) {
    log::info("profile unchanged");
    return {record_verdict(account, nullptr)};
  }

  SyncResult result;
  if (const auto* blocked = std::get_if<Blocked>(&outcome)) {
    result.meta = record_verdict(account, blocked);
  } else {
    result = apply_profile(account, std::get<Fetched>(std::move(outcome)), Occasion::refresh);
    log::info("profile updated: {} node(s), changed={}", result.meta.node_count, result.changed);
  }
  if (result.meta.blocked_reason) {
    log::warn("profile blocked: {}", *result.meta.blocked_reason);
    disconnect_if_connected();
  } else if (result.changed) {
    connection_.reconnect_on_profile_change();
  }
  return result;
}

SyncResult ProfileSync::apply_profile(Account account, Fetched fetched, Occasion occasion) {
  const std::scoped_lock applying{sync_lock_};
  if (occasion == Occasion::refresh) require_still_stored(account);
  CachedProfile& profile = fetched.profile;
  const bool unchanged =
      state_.profile.with([&](const auto& held) { return held && held->text == profile.text; });
  const SyncResult result{profile.meta, !unchanged};

  account.etag = fetched.etag;
  account.endpoints = profile.meta.endpoints;
  account.name = profile.meta.name;
  const auto store = occasion == Occasion::import ? replace_account_files : write_account_files;
  store(state_.data_dir, account, profile);

  state_.account.set(std::move(account));
  apply_assistant_endpoint(state_, events_, profile, Takeover::unless_declined);
  state_.profile.set(std::move(profile));
  return result;
}

/// Notes an answer that brought no document: a block, or else that the held document still stands.
ProfileMeta ProfileSync::record_verdict(const Account& account, const Blocked* blocked) {
  const std::scoped_lock applying{sync_lock_};
  std::optional<CachedProfile> profile = state_.profile.get();
  if (!profile) fail("没有缓存的配置");
  require_still_stored(account);

  profile->meta.last_sync = clock_.unix_seconds();
  profile->meta.blocked_reason = blocked ? blocked->reason : blocked_reason(profile->document);
  attempt([&] { write_profile_meta(state_.data_dir, profile->meta); });
  state_.profile.set(profile);
  // The settings may have lost the endpoint since the document came, as when their file broke. One
  // that they still hold is left as the user may have changed it.
  if (!blocked && !state_.settings.snapshot().assistant.managed) {
    apply_assistant_endpoint(state_, events_, *profile, Takeover::unless_declined);
  }
  return profile->meta;
}

/// An answer may arrive after its account was replaced or signed out; it must then change nothing.
void ProfileSync::require_still_stored(const Account& account) const {
  const std::optional<Account> stored = state_.account.get();
  if (!stored || stored->token != account.token) fail("账号已经换了，这次同步的结果不要了");
}

void ProfileSync::disconnect_if_connected() {
  if (connection_phase(state_) == ConnectionPhase::connected) connection_.stop_connection();
}

void ProfileSync::connect_after_import() {
  connection_.reconnect_on_profile_change();
  if (state_.settings.snapshot().auto_connect && connection_phase(state_) != ConnectionPhase::connected) {
    tasks_.spawn("connect after import", [this] { connection_.start_connection(); });
  }
}

void ProfileSync::start_background_sync() {
  tasks_.spawn("profile sync", [this](std::stop_token stop) { background_sync_loop(stop); });
}

bool ProfileSync::refresh_is_due() const {
  const std::optional<ProfileMeta> meta = profile_meta_snapshot(state_);
  if (!meta || !state_.account.get()) return false;
  const std::uint64_t now = clock_.unix_seconds();
  const std::uint64_t elapsed = now - std::min(now, meta->last_sync.value_or(0));
  return now >= state_.runtime.lock()->sync_retry_at &&
         elapsed >= std::max(meta->update_interval, shortest_update_interval);
}

void ProfileSync::background_sync_loop(std::stop_token stop) {
  for (Duration wait = first_check_after; clock_.sleep(wait, stop); wait = check_interval) {
    if (!refresh_is_due()) continue;
    try {
      const auto [meta, changed] = refresh_profile();
      log::info("background sync ok ({} node(s), changed={}, next in {}s)", meta.node_count, changed,
                meta.update_interval);
    } catch (const std::exception& error) {
      log::warn("background sync failed: {}", chain_of(error));
    }
  }
}

void ProfileSync::logout() {
  connection_.stop_connection();
  std::unique_lock forgetting{sync_lock_};
  const bool removed = remove_account_files(state_.data_dir);
  state_.account.set(std::nullopt);
  state_.profile.set(std::nullopt);
  forgetting.unlock();

  state_.runtime.with([](RuntimeState& runtime) {
    runtime.nodes.clear();
    runtime.node = runtime.auto_now = std::nullopt;
  });
  if (!removed) fail("没能删除本机的账号文件 account.json，账号信息还留在这台电脑上");
  log::info("logged out");
}

}  // namespace zelvik::account
