// Asking the account server for the signed profile. Nothing is stored here.
#pragma once

#include <variant>

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::account {

/// A document whose signature and content were checked.
struct Fetched {
  CachedProfile profile;
  std::optional<std::string> etag;
};

struct NotModified {};

struct Blocked {
  std::string reason;
};

using FetchOutcome = std::variant<Fetched, NotModified, Blocked>;

/// Asks the account's endpoints directly and, should that fail while connected, through the local proxy.
FetchOutcome request_profile(const AppState& state, const Account& account, const Clock& clock);

}  // namespace zelvik::account
