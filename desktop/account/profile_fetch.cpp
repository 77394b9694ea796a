#include "desktop/account/profile_fetch.h"

#include "base/log.h"
#include "desktop/account/account_api.h"
#include "desktop/account/ed25519.h"
#include "desktop/account/profile.h"

namespace zelvik::account {
namespace {

constexpr Duration request_limit = 25s;

Headers headers_for(const Account& account) {
  Headers headers{{"Authorization", "Bearer " + account.token},
                  {"User-Agent", product::user_agent},
                  {"X-Zelvik-Device", account.device_id},
                  {"Accept", "application/json"},
                  {"X-Zelvik-Allow-Expired", "1"}};
  if (account.etag) headers.emplace_back("If-None-Match", *account.etag);
  return headers;
}

/// The answer of the first endpoint that gives one, whatever its status.
HttpReply first_answer(const Account& account, const std::optional<std::string>& proxy) {
  Error last{"没有可用的服务器地址"};
  for (const std::string& endpoint : account.endpoints) {
    const std::string url = endpoint_url(endpoint, "/v1/profile");
    try {
      return http_request({.url = url,
                           .headers = headers_for(account),
                           .proxy = proxy,
                           .timeout = request_limit,
                           .max_body_bytes = max_answer_bytes});
    } catch (const Error& error) {
      log::warn("fetch {} failed: {}", url, error.chain());
      last = error;
    }
  }
  throw last;
}

/// A profile that does not come from the account's own server is not taken, whoever sent it.
constexpr char unsigned_text[] = "服务器发来的配置没通过签名校验，没有采用。稍后再试；还不行就联系管理员";

Fetched accept_profile(const HttpReply& reply, const Account& account, const Clock& clock) {
  if (account.public_key) {
    const std::optional<std::string> signature = header_value(reply.headers, "X-Zelvik-Signature");
    if (!signature) throw Error{unsigned_text, Error{"服务器响应缺少签名"}};
    with_context(unsigned_text,
                 [&] { verify_profile_signature(*account.public_key, reply.body, *signature); });
  }
  // Without the reader's error as a cause: it is logged, and may quote a key.
  const std::optional<Json> document = try_parse_json(reply.body);
  if (!document) fail("服务器返回的配置不是有效 JSON");
  validate_profile(*document);
  return {.profile = {parse_profile(*document, account, clock.unix_seconds()), reply.body, *document},
          .etag = header_value(reply.headers, "ETag")};
}

FetchOutcome fetch_profile(const Account& account, const std::optional<std::string>& proxy,
                           const Clock& clock) {
  const HttpReply reply = first_answer(account, proxy);
  switch (reply.status) {
    case 200: return accept_profile(reply, account, clock);
    case 304: return NotModified{};
    case 401: fail("激活码无效，请联系管理员（401）");
    case 403:
      return Blocked{text_at(try_parse_json(reply.body).value_or(Json()), "error").value_or("disabled")};
    case 429: fail("请求过于频繁，请稍后再试");
    default: throw status_error(reply.status);
  }
}

}  // namespace

FetchOutcome request_profile(const AppState& state, const Account& account, const Clock& clock) {
  const std::optional<std::uint16_t> port = local_proxy_port(state);
  try {
    return fetch_profile(account, std::nullopt, clock);
  } catch (const Error& error) {
    if (!port) throw;
    log::warn("direct fetch failed ({}); retrying through local proxy :{}", error.chain(), *port);
  }
  return fetch_profile(account, local_proxy_address(*port), clock);
}

}  // namespace zelvik::account
