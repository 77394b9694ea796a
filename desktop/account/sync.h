// Keeps the stored account and its profile in step with the server, and the connection in step with them.
#pragma once

#include "base/tasks.h"
#include "desktop/account/profile_fetch.h"
#include "desktop/state/connection_control.h"
#include "webshell/event_sink.h"

namespace zelvik::account {

struct SyncResult {
  ProfileMeta meta;
  /// A profile with another text was stored.
  bool changed = false;

  static constexpr auto record() {
    return Record{"SyncResult", field("meta", &SyncResult::meta), field("changed", &SyncResult::changed)};
  }
};

class ProfileSync {
 public:
  ProfileSync(AppState& state, webshell::EventSink& events, ConnectionControl& connection,
              Clock& clock = system_clock());

  /// Signs in with an access code, in place of any stored account. After a failure nothing has changed.
  ProfileMeta sync_profile(std::string_view code);
  SyncResult refresh_profile();
  /// Refreshes from now on whenever the profile's interval has passed.
  void start_background_sync();

  /// Runs every step, and then fails if the next start would still find the account.
  void logout();

 private:
  enum class Occasion { import, refresh };

  SyncResult apply_profile(Account account, Fetched fetched, Occasion occasion);
  ProfileMeta record_verdict(const Account& account, const Blocked* blocked);
  void require_still_stored(const Account& account) const;
  SyncResult refresh_with(const Account& account);
  void disconnect_if_connected();
  void connect_after_import();
  bool refresh_is_due() const;
  void background_sync_loop(std::stop_token stop);

  AppState& state_;
  webshell::EventSink& events_;
  ConnectionControl& connection_;
  Clock& clock_;
  /// Held while the account or its profile changes, never across a request.
  std::mutex sync_lock_;
  Tasks tasks_;
};

}  // namespace zelvik::account
