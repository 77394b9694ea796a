// account.json, profile.json and profile.meta.json, which always belong to one account. The token
// and the profile are stored protected. Writers must take turns.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::account {

/// Puts the stored account and its profile into the state. What is missing or damaged is left out.
void load_account(AppState& state);

/// Stores a newer profile of the stored account.
void write_account_files(const fs::path& data_dir, const Account& account, const CachedProfile& profile);
/// Stores another account in place of the stored one; after a failure or a crash that one is still there.
void replace_account_files(const fs::path& data_dir, const Account& account, const CachedProfile& profile);
void write_profile_meta(const fs::path& data_dir, const ProfileMeta& meta);

/// Deletes what it can, the core's configuration too. False when account.json is still there.
[[nodiscard]] bool remove_account_files(const fs::path& data_dir);

}  // namespace zelvik::account
