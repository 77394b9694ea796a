// Six-digit codes by e-mail: signing in, and binding an address to the signed-in account.
#pragma once

#include "desktop/account/sync.h"

namespace zelvik::account {

struct CodeSent {
  /// Seconds.
  std::uint64_t resend_after = 60;
  std::uint64_t expires_in = 600;
  /// It is not known whether the mail went out.
  bool unconfirmed = true;

  static constexpr auto record() {
    using R = CodeSent;
    return Record{"CodeSent", field("resend_after", &R::resend_after), field("expires_in", &R::expires_in),
                  field("unconfirmed", &R::unconfirmed)};
  }
};

/// The server's verdict on an invite code that came with a sign-in.
struct InviteOutcome {
  bool ok = false;
  std::optional<std::string> message;
  std::optional<std::vector<std::string>> reward;

  static constexpr auto record() {
    using R = InviteOutcome;
    return Record{"InviteOutcome", required("ok", &R::ok), field("message", &R::message),
                  sparse("reward", &R::reward)};
  }
};

struct SignInResult {
  std::string user_id;
  bool created = false;
  std::optional<InviteOutcome> invite;

  static constexpr auto record() {
    using R = SignInResult;
    return Record{"SignInResult", field("user_id", &R::user_id), field("created", &R::created),
                  field("invite", &R::invite)};
  }
};

CodeSent email_login_start(const AppState& state, std::string_view email);
SignInResult email_login_verify(const AppState& state, ProfileSync& sync, std::string_view email,
                                std::string_view code, const std::optional<std::string>& invite,
                                const std::optional<std::string>& invite_source);

CodeSent account_email_start(const AppState& state, std::string_view email);
/// Both answer what the server said, unchanged.
Json account_email_verify(const AppState& state, std::string_view email, std::string_view code);
Json get_account(const AppState& state);

}  // namespace zelvik::account
