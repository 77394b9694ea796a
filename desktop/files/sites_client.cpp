#include "desktop/files/sites_client.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/log.h"
#include "base/text.h"
#include "desktop/account/account_api.h"
#include "desktop/account/net.h"
#include "desktop/account/url.h"
#include "platform/environment.h"
#include "product.h"

namespace zelvik::files {
namespace {

constexpr std::size_t id_length = 10;

std::string sites_base() {
  const std::string configured = platform::get_env("ZELVIK_SITES_API").value_or("");
  return configured.empty() || !is_utf8(configured) ? product::sites_api : configured;
}

account::HttpReply send(const AppState& state, const SiteCall& call, const std::string& token) {
  const account::Headers headers{{"User-Agent", product::user_agent},
                                 {"Accept", "application/json"},
                                 {"Authorization", "Bearer " + token}};
  std::exception_ptr failure;
  for (const auto& proxy : account::routes(state)) {
    try {
      return account::http_request({.url = call.url,
                                    .headers = headers,
                                    .proxy = proxy,
                                    .timeout = call.timeout,
                                    .content_type = call.content_type,
                                    .body = call.body,
                                    .method = call.method,
                                    .max_body_bytes = account::max_answer_bytes});
    } catch (const Error& error) {
      log::warn("sites: {} {} failed: {}", call.method, call.url, error.chain());
      failure = std::current_exception();
    }
  }
  std::rethrow_exception(failure);
}

}  // namespace

bool is_site_id(std::string_view text) {
  const auto allowed = [](char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'z'); };
  return text.size() == id_length && std::ranges::all_of(text, allowed);
}

std::string encode_segment(std::string_view segment) { return percent_encode(segment, "!$&'()*+,:;=@[]^|"); }

std::string sites_base_url(const std::vector<std::string_view>& segments) {
  const auto base = account::Url::parse(sites_base());
  if (!base) fail("网页服务地址不对");
  std::string url = base->text();
  const std::size_t path_end = std::min(url.find_first_of("?#"), url.size());
  const std::string after_path = url.substr(path_end);
  url.resize(url[path_end - 1] == '/' ? path_end - 1 : path_end);
  for (const std::string_view segment : segments) {
    if (segment != "." && segment != "..") url += "/" + encode_segment(segment);
  }
  return url + after_path;
}

OrderedJson sites_request(const AppState& state, const SiteCall& call) {
  const std::optional<Account> account = state.account.get();
  if (!account) fail("要先登录 Zelvik");
  const account::HttpReply reply = send(state, call, account->token);
  OrderedJson body;
  attempt([&] { body = parse_ordered_json(reply.body); });
  if (reply.succeeded()) return body;
  throw Error{text_at(to_sorted(body), "message").value_or(fmt::format("网页服务返回 {}", reply.status))};
}

}  // namespace zelvik::files
