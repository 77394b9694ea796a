/*
 * Signs a user in with an e-mailed code, or binds an address to the current account, each in a
 * start and a verify step. Starting tolerates a lost answer and reports the mail as unconfirmed,
 * while verifying throws NoAnswer when the reply lacks what it needs. A verified sign-in also
 * syncs the profile with the activation from the reply before it returns a result.
 */
#include "desktop/account/email.h"

#include "base/log.h"
#include "base/text.h"
#include "desktop/account/account_api.h"

namespace zelvik::account {
namespace {

constexpr char login_start_path[] = "/v1/auth/email/start";
constexpr char login_verify_path[] = "/v1/auth/email/verify";
constexpr char bind_start_path[] = "/v1/account/email/start";
constexpr char bind_verify_path[] = "/v1/account/email/verify";

OrderedJson address_body(std::string_view email) { return {{"email", trim(email)}}; }

OrderedJson code_body(std::string_view email, std::string_view code) {
  return {{"email", trim(email)}, {"code", trim(code)}};
}

/// A lost answer is no failure here: the mail may well be on its way.
CodeSent code_sent_by(std::string_view path, const std::function<Json()>& request) {
  // Begins as unconfirmed with the default times, and every early return hands out that state.
  // Exceptions other than NoAnswer go on to the caller.
  CodeSent sent;
  try {
    const Json answer = request();
    if (bool_at(answer, "ok") != true) {
      log::warn("{}: 200 without ok:true", path);
      return sent;
    }
    // A missing or zero value fails the comparison and keeps the default, so resend_after 0 still
    // yields 60 seconds.
    if (const auto seconds = unsigned_at(answer, "resend_after"); seconds > 0u) sent.resend_after = *seconds;
    if (const auto seconds = unsigned_at(answer, "expires_in"); seconds > 0u) sent.expires_in = *seconds;
    sent.unconfirmed = false;
    return sent;
  } catch (const NoAnswer&) {
    return sent;
  }
}

/// Nothing when the verdict cannot be read; that must not spoil the sign-in.
std::optional<InviteOutcome> invite_outcome(Json verdict) {
  // The verdict may come as a bare triple: [true, "hi", ["a"]] becomes an object with ok, message
  // and reward, so one decoder serves both forms.
  if (verdict.is_array() && verdict.size() == 3) {
    verdict = {{"ok", verdict[0]}, {"message", verdict[1]}, {"reward", verdict[2]}};
  }
  InviteOutcome outcome;
  if (!attempt([&] { outcome = decode<InviteOutcome>(verdict); })) return std::nullopt;
  // An empty reward list is treated like an absent one.
  if (outcome.reward && outcome.reward->empty()) outcome.reward.reset();
  return outcome;
}

}  // namespace

CodeSent email_login_start(const AppState& state, std::string_view email) {
  return code_sent_by(login_start_path,
                      [&] { return account_request(state, login_start_path, address_body(email)); });
}

SignInResult email_login_verify(const AppState& state, ProfileSync& sync, std::string_view email,
                                std::string_view code, const std::optional<std::string>& invite,
                                const std::optional<std::string>& invite_source) {
  OrderedJson body = code_body(email, code);
  // A blank invite is left out, and its source with it, since a source is sent only beside an
  // invite.
  if (invite && !trim(*invite).empty()) {
    body["invite"] = trim(*invite);
    if (invite_source && !invite_source->empty()) body["invite_source"] = *invite_source;
  }
  const Json answer = account_request(state, login_verify_path, body);
  const std::string activation = text_at(answer, "activation").value_or("");
  // Without an activation there is nothing to sync, so a successful status alone does not count as
  // a sign-in.
  if (activation.empty()) throw NoAnswer{login_verify_path};

  // If the sync throws, no result is returned. Its user_id fills in when the answer has none.
  const ProfileMeta meta = sync.sync_profile(activation);
  const SignInResult result{.user_id = text_at(answer, "user_id").value_or(meta.user_id),
                            .created = bool_at(answer, "created").value_or(false),
                            .invite = invite_outcome(member(answer, "invite"))};
  log::info("email login: user {} (created={}, invite={})", result.user_id, result.created,
            result.invite ? fmt::format("Some({})", result.invite->ok) : "None");
  return result;
}

CodeSent account_email_start(const AppState& state, std::string_view email) {
  return code_sent_by(bind_start_path, [&] {
    return control_call(state, bind_start_path, compact(address_body(email)), Repeat::never);
  });
}

Json account_email_verify(const AppState& state, std::string_view email, std::string_view code) {
  Json answer = control_call(state, bind_verify_path, compact(code_body(email, code)), Repeat::never);
  // The answer is passed on only with ok true and a non-empty email; any other reply is logged and
  // becomes NoAnswer.
  if (bool_at(answer, "ok") == true && !text_at(answer, "email").value_or("").empty()) return answer;
  log::warn("{}: unexpected 200 reply", bind_verify_path);
  throw NoAnswer{bind_verify_path};
}

Json get_account(const AppState& state) { return control_call(state, "/v1/account"); }

}  // namespace zelvik::account
