// Asking the account server for a newer version, and fetching its installer. docs/releasing.md has
// the format of the answer.
#pragma once

#include <functional>
#include <stop_token>

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::account {

struct Release {
  std::string version;
  std::optional<std::string> notes;
  /// RFC 3339.
  std::optional<std::string> pub_date;
  std::string url;
  /// The text of the installer's ".minisig" file.
  std::string signature;

  static constexpr auto record() {
    using R = Release;
    return Record{"Release",
                  required("version", &R::version),
                  field("notes", &R::notes),
                  field("pub_date", &R::pub_date),
                  required("url", &R::url),
                  required("signature", &R::signature)};
  }
};

/// "2025-03-01T09:05:00+08:00" as "2025-03-01 9:05:00.0 +08:00:00"; nothing for another kind of text.
std::optional<std::string> display_date(const std::string& rfc3339);

/// Its requests carry no credentials.
class UpdateFeed {
 public:
  /// Takes its addresses from the stored account, and fails without any.
  UpdateFeed(const AppState& state, Duration limit, std::optional<std::string> proxy,
             std::stop_token stop = {});

  /// Asks each address in turn until one answers. Nothing unless its version is higher than ours.
  std::optional<Release> check() const;

  using Progress = std::function<void(std::uint64_t downloaded, std::optional<std::uint64_t> total)>;
  /// The installer's bytes, not yet verified.
  std::string download(const Release& release, const Progress& on_progress) const;

 private:
  std::optional<Release> ask(const std::string& url) const;
  /// Nothing for "204 No Content".
  std::optional<std::string> fetch(const std::string& url, std::size_t max_size,
                                   const Progress& on_progress) const;

  std::vector<std::string> urls_;
  Duration limit_;
  std::optional<std::string> proxy_;
  std::stop_token stop_;
};

}  // namespace zelvik::account
