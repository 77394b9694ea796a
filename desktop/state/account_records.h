// The signed-in account and its cached profile.
#pragma once

#include "base/record.h"

namespace zelvik {

struct Account {
  /// Base addresses of the account server, in order of preference, without a trailing "/".
  std::vector<std::string> endpoints;
  /// Plain in memory, protected in account.json.
  std::string token;
  /// Standard base64 of the Ed25519 key that signs the profile.
  std::optional<std::string> public_key;
  std::optional<std::string> name;
  std::optional<std::string> etag;
  std::string device_id;

  bool operator==(const Account&) const = default;

  static constexpr auto record() {
    using R = Account;
    return Record{"Account",
                  field("endpoints", &R::endpoints),
                  field("token", &R::token),
                  field("public_key", &R::public_key),
                  field("name", &R::name),
                  field("etag", &R::etag),
                  field("device_id", &R::device_id)};
  }
};

/// The summary of a profile that the screens show.
struct ProfileMeta {
  std::string name;
  std::string user_id;
  std::optional<std::string> expires_at;
  /// Unix seconds.
  std::optional<std::uint64_t> last_sync;
  /// Seconds.
  std::uint64_t update_interval = 0;
  std::vector<std::string> endpoints;
  std::uint64_t node_count = 0;
  std::optional<std::string> blocked_reason;
  std::optional<std::string> latest_version;
  std::optional<std::string> min_version;
  std::optional<std::string> download_url;

  bool operator==(const ProfileMeta&) const = default;

  static constexpr auto record() {
    using R = ProfileMeta;
    return Record{"ProfileMeta",
                  field("name", &R::name),
                  field("user_id", &R::user_id),
                  field("expires_at", &R::expires_at),
                  field("last_sync", &R::last_sync),
                  field("update_interval", &R::update_interval),
                  field("endpoints", &R::endpoints),
                  field("node_count", &R::node_count),
                  field("blocked_reason", &R::blocked_reason),
                  field("latest_version", &R::latest_version),
                  field("min_version", &R::min_version),
                  field("download_url", &R::download_url)};
  }
};

struct CachedProfile {
  ProfileMeta meta;
  /// The signed document, exactly as received.
  std::string text;
  Json document;
};

}  // namespace zelvik
