#include "desktop/account/account_files.h"

#include <array>

#include "base/clock.h"
#include "desktop/account/profile.h"
#include "desktop/state/stored_record.h"
#include "platform/file_status.h"
#include "platform/secrets.h"

namespace zelvik::account {
namespace {

constexpr char account_file[] = "account.json";
constexpr char profile_file[] = "profile.json";
constexpr char meta_file[] = "profile.meta.json";
/// Made from the profile at every connect, so it holds the same credentials.
constexpr char core_config_file[] = "config.json";

/// The profile's files count only while account.json exists. So that one goes first and comes last,
/// and wherever a change is interrupted, no profile stands beside another account.
constexpr std::array files_in_order_of_removal{account_file, profile_file, meta_file};

fs::path aside(fs::path path) { return path.replace_extension("previous"); }

/// An account that has no profile.json is set aside with an empty copy in its place, so that the
/// new profile.json beside it still tells that the new files were being written. Nothing that is
/// stored is ever empty, so putting that copy back removes the file instead.
void put_back(const fs::path& path) {
  const fs::path copy = aside(path);
  const std::optional<platform::FileStatus> status = platform::try_file_status(copy);
  if (!status) return;
  if (status->size == 0) {
    if (!platform::remove_file(path)) fail("cannot remove {}", path);
    platform::remove_file(copy);
  } else {
    platform::replace_file(copy, path);
  }
}

void remove_files_set_aside(const fs::path& data_dir) {
  for (const char* name : files_in_order_of_removal) platform::remove_file(aside(data_dir / name));
}

/// Undoes a replacement. Once the new files are being written, each file of the set that has no copy
/// set aside is the new account's, and goes before anything comes back. profile.json comes back
/// first, which ends that phase, so that this can itself be cut off and run again.
void put_back_files_set_aside(const fs::path& data_dir, bool writing_began) {
  if (writing_began) {
    for (const char* name : files_in_order_of_removal) {
      const fs::path path = data_dir / name;
      if (!platform::path_exists(aside(path)) && !platform::remove_file(path)) fail("cannot remove {}", path);
    }
  }
  for (const char* name : {profile_file, meta_file, account_file}) put_back(data_dir / name);
}

/// A replacement that was cut off is undone, unless it got as far as the new account.json. An
/// account is only ever set aside with its profile, and the new profile.json is written first, so
/// the two side by side tell that the new files were being written.
void settle_interrupted_replacement(const fs::path& data_dir) {
  const fs::path account = data_dir / account_file;
  if (platform::path_exists(account) || !platform::path_exists(aside(account))) {
    return remove_files_set_aside(data_dir);
  }
  log::warn("a change of account was interrupted, going back to the previous one");
  const fs::path profile = data_dir / profile_file;
  const bool writing_began = platform::path_exists(profile) && platform::path_exists(aside(profile));
  attempt([&] { put_back_files_set_aside(data_dir, writing_began); });
}

std::optional<CachedProfile> load_profile(const fs::path& data_dir, const Account& account) {
  const std::string text =
      platform::unprotect_secret(platform::try_read_file(data_dir / profile_file).value_or(""));
  const std::optional<Json> document = try_parse_json(text);
  if (!document) return std::nullopt;
  if (!attempt([&] { validate_profile(*document); })) {
    log::warn("cached profile is invalid, ignoring");
    return std::nullopt;
  }
  std::optional<ProfileMeta> meta = load_record<ProfileMeta>(data_dir / meta_file);
  if (!meta) meta = parse_profile(*document, account, system_clock().unix_seconds());
  return CachedProfile{*meta, text, *document};
}

}  // namespace

void load_account(AppState& state) {
  settle_interrupted_replacement(state.data_dir);
  LoadedRecord<Account> loaded = load_record_keeping_broken<Account>(state.data_dir / account_file);
  if (loaded.broken) {
    state.notices.lock()->push_back(
        "账号文件坏了，读不出来，所以这台电脑退出了登录。请重新导入激活码或用邮箱登录；"
        "坏的文件另存为 account.json.broken");
  }
  std::optional<Account>& account = loaded.value;
  if (!account) return;
  account->token = platform::unprotect_secret(account->token);
  state.profile.set(load_profile(state.data_dir, *account));
  state.account.set(std::move(account));
}

void write_profile_meta(const fs::path& data_dir, const ProfileMeta& meta) {
  store_record(data_dir / meta_file, meta);
}

void write_account_files(const fs::path& data_dir, const Account& account, const CachedProfile& profile) {
  Account stored = account;
  stored.token = platform::protect_secret(account.token);
  platform::write_atomic(data_dir / profile_file, platform::protect_secret(profile.text));
  write_profile_meta(data_dir, profile.meta);
  store_record(data_dir / account_file, stored);
}

void replace_account_files(const fs::path& data_dir, const Account& account, const CachedProfile& profile) {
  // The old files are renamed rather than copied: putting them back must work on a full disk.
  remove_files_set_aside(data_dir);
  bool writing_began = false;
  try {
    const bool had_account = platform::path_exists(data_dir / account_file);
    for (const char* name : files_in_order_of_removal) {
      const fs::path path = data_dir / name;
      with_context(fmt::format("rename to {}", aside(path)), [&] {
        if (platform::path_exists(path)) {
          platform::replace_file(path, aside(path));
        } else if (std::string_view{name} == profile_file && had_account) {
          platform::write_atomic(aside(path), "");
        }
      });
    }
    writing_began = true;
    write_account_files(data_dir, account, profile);
  } catch (const Error&) {
    attempt([&] { put_back_files_set_aside(data_dir, writing_began); });
    throw;
  }
  remove_files_set_aside(data_dir);
}

bool remove_account_files(const fs::path& data_dir) {
  remove_files_set_aside(data_dir);  // First, or the next start might go back to them.
  for (const char* name : files_in_order_of_removal) platform::remove_file(data_dir / name);
  platform::remove_file(data_dir / core_config_file);
  return !platform::path_exists(data_dir / account_file);
}

}  // namespace zelvik::account
