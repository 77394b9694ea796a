#include "desktop/account/update_feed.h"

#include <regex>

#include "base/text.h"
#include "base/version.h"
#include "desktop/account/account_api.h"
#include "desktop/account/net.h"
#include "desktop/account/url.h"

namespace zelvik::account {
namespace {

constexpr int no_content = 204;
constexpr int max_redirects = 10;
constexpr std::size_t max_answer_size = 1024 * 1024;
constexpr std::size_t max_installer_size = 1024 * 1024 * 1024;
constexpr std::size_t max_date_size = 40;

std::string update_endpoint_url(std::string_view endpoint) {
  return endpoint_url(endpoint, fmt::format("/v1/update/windows/x86_64/{}", product::version));
}

}  // namespace

std::optional<std::string> display_date(const std::string& rfc3339) {
  const std::regex form{R"((\d{4}-\d\d-\d\d)T0?(\d\d?:\d\d:\d\d)(?:\.(\d+))?(?:Z|([+-]\d\d:\d\d)))"};
  std::smatch parts;
  if (rfc3339.size() > max_date_size || !std::regex_match(rfc3339, parts, form)) return std::nullopt;
  const std::string fraction{trim_end(parts.str(3), "0")};
  return fmt::format("{} {}.{} {}:00", parts.str(1), parts.str(2), fraction.empty() ? "0" : fraction,
                     parts[4].matched ? parts.str(4) : "+00:00");
}

UpdateFeed::UpdateFeed(const AppState& state, Duration limit, std::optional<std::string> proxy,
                       std::stop_token stop)
    : limit_{limit}, proxy_{std::move(proxy)}, stop_{std::move(stop)} {
  const auto account = state.account.get();
  if (!account) fail("尚未导入激活码");
  for (const std::string& endpoint : account->endpoints) {
    if (std::string url = update_endpoint_url(endpoint); Url::parse(url)) urls_.push_back(std::move(url));
  }
  if (urls_.empty()) fail("没有可用的更新地址");
}

std::optional<Release> UpdateFeed::check() const {
  std::optional<Release> release;
  for (const std::string& url : std::span{urls_}.first(urls_.size() - 1)) {
    if (attempt([&] { release = ask(url); })) return release;
  }
  return ask(urls_.back());
}

std::optional<Release> UpdateFeed::ask(const std::string& url) const {
  const auto answer = fetch(url, max_answer_size, [](auto, auto) {});
  if (!answer) return std::nullopt;
  Release release = with_context("更新信息的格式不对", [&] { return parse_record<Release>(*answer); });
  const auto offered = parse_version(release.version);
  if (!offered) fail("看不懂的版本号：{}", release.version);
  return offered > parse_version(product::version) ? std::optional{std::move(release)} : std::nullopt;
}

std::string UpdateFeed::download(const Release& release, const Progress& on_progress) const {
  return fetch(release.url, max_installer_size, on_progress).value_or("");
}

std::optional<std::string> UpdateFeed::fetch(const std::string& url, std::size_t max_size,
                                             const Progress& on_progress) const {
  HttpExchange exchange = in_words([&] {
    return HttpExchange{{.url = url,
                         .headers = {{"User-Agent", product::user_agent}},
                         .proxy = proxy_,
                         .max_redirects = max_redirects,
                         .total_limit = limit_,
                         .max_body_bytes = max_size,
                         .stop = stop_}};
  });
  if (exchange.status() == no_content) return std::nullopt;
  if (!exchange.succeeded()) throw status_error(exchange.status());

  const auto total =
      parse_integer<std::uint64_t>(header_value(exchange.headers(), "content-length").value_or(""));
  std::string body;
  const auto next = [&] { return in_words([&] { return exchange.read(); }); };
  for (std::string_view piece = next(); !piece.empty(); piece = next()) {
    body += piece;
    on_progress(body.size(), total);
  }
  return body;
}

}  // namespace zelvik::account
