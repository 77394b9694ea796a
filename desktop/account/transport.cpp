/*
 * Checks a request, sends it, follows its redirects and hands out the body of the final answer.
 * The constructor of HttpExchange does everything up to that answer's head, with a new Transfer
 * for each address. The total deadline is fixed once, at the start, and covers all redirects and
 * reads. read() then passes on the pieces of the last Transfer and holds them against the size
 * limit.
 */
#include "desktop/account/transport.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "desktop/account/transfer.h"

namespace zelvik::account {
namespace {

using namespace std::string_view_literals;

constexpr std::array proxy_schemes{"http"sv, "https"sv, "socks4"sv, "socks4a"sv, "socks5"sv, "socks5h"sv};
constexpr std::array redirect_statuses{301, 302, 303, 307, 308};

bool is_one_of(const auto& value, const auto& values) { return std::ranges::count(values, value) > 0; }

/// A failure that is not about making the connection; callers must assume the worst.
[[noreturn]] void fail_exchange(std::string text) {
  throw TransportError{std::move(text), TransportFault::other, true};
}

bool is_token(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return is_ascii_alnum(c) || contains("!#$%&'*+-.^_`|~", {&c, 1});
  });
}

void check_headers(const Headers& headers) {
  // The byte is taken as unsigned, so those from 0x80 up, as in UTF-8 text, are not mistaken for
  // control characters. A tab is allowed.
  const auto breaks_line = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; };
  for (const auto& [name, value] : headers) {
    // The value may be a secret, so it stays out of the text.
    if (!is_token(name) || std::ranges::any_of(value, breaks_line)) fail_exchange("invalid header " + name);
  }
}

Url allowed_url(const std::string& text, AddressRule rule) {
  const std::optional<Url> url = Url::parse(text);
  const bool secure = text.starts_with("https://");
  if (rule == AddressRule::http_or_https) {
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) fail_exchange("invalid URL");
  } else if (!secure) {
    const bool local = text.starts_with("http://") && url && url->is_loopback();
    if (!local || rule == AddressRule::https_only) fail("只允许 https 地址：{}", text);
  }
  if (!url) fail_exchange("invalid URL");
  return *url;
}

std::string proxy_address(const std::string& given) {
  const std::string address = contains(given, "://") ? given : "http://" + given;
  const std::optional<Url> url = Url::parse(address);
  if (!url || !is_one_of(url->scheme(), proxy_schemes)) fail("代理地址无效");
  return address;
}

void remove_header(Headers& headers, std::string_view name) {
  std::erase_if(headers, [&](const auto& header) { return equals_ignoring_ascii_case(header.first, name); });
}

/// Turns `request` into the one that a redirect asks for, and answers its address.
Url follow(TransportRequest& request, const Url& from, int status, const std::string& location) {
  const std::optional<Url> named = from.resolve(location);
  if (!named) fail_exchange("invalid redirect");
  // The rule is applied again to each new address, so under https_only a redirect cannot lead to
  // plain http.
  const Url to = allowed_url(named->text(), request.rule);
  // The request is changed in place, so these headers stay away even if a later redirect leads
  // back to the first origin.
  if (!to.has_origin_of(from)) {
    for (const char* name : {"Authorization", "Cookie", "X-Zelvik-Device"})
      remove_header(request.headers, name);
  }
  // A POST answered with 308 is sent again with its body; answered with 303, it becomes a GET
  // without one. HEAD stays HEAD for every status.
  const bool repeats_request = status == 307 || status == 308 || request.method == "HEAD";
  if (!repeats_request) {
    request.method = "GET";
    request.body.reset();
    remove_header(request.headers, "Content-Type");
  }
  return to;
}

/// The earlier of `deadline` and `limit` from now.
std::optional<Instant> limited(std::optional<Instant> deadline, std::optional<Duration> limit) {
  if (!limit) return deadline;
  // No deadline counts as the latest possible instant, so the limit wins. With a deadline in 5 s
  // and a limit of 30 s, the result is the deadline.
  return std::min(deadline.value_or(Instant::max()), system_clock().now() + *limit);
}

}  // namespace

std::optional<std::string> header_value(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

HttpExchange::HttpExchange(TransportRequest request)
    : request_{std::move(request)}, deadline_{limited({}, request_.total_limit)} {
  Url url = allowed_url(request_.url, request_.rule);
  if (request_.proxy) request_.proxy = proxy_address(*request_.proxy);
  if (!is_token(request_.method)) fail("不认识的请求方法：{}", request_.method);
  check_headers(request_.headers);

  // One deadline for the heads of all addresses together; a redirect does not start it afresh.
  const std::optional<Instant> head_deadline = limited(deadline_, request_.head_limit);
  for (int redirects = 0;; ++redirects) {
    transfer_ = std::make_unique<Transfer>(request_, url, redirects > 0);
    transfer_->await_head(head_deadline);

    const int answer = status();
    const std::optional<std::string> location = header_value(headers(), "location");
    // With max_redirects at 0 the redirect itself is the answer, as is one that names no location.
    if (request_.max_redirects == 0 || !location || !is_one_of(answer, redirect_statuses)) return;
    // With a limit of 3, three redirects are followed and the fourth fails.
    if (redirects == request_.max_redirects) fail_exchange("too many redirects");
    // The transfer refers to request_, which follow() is about to change, so it must be gone
    // first.
    transfer_.reset();
    url = follow(request_, url, answer, *location);
  }
}

HttpExchange::~HttpExchange() = default;

int HttpExchange::status() const { return transfer_->status(); }

const Headers& HttpExchange::headers() const { return transfer_->headers(); }

std::string_view HttpExchange::read(std::optional<Duration> wait) {
  if (const std::optional<std::size_t> limit = request_.max_body_bytes) {
    // A server that says in advance how much it will send is taken at its word.
    const auto announced =
        parse_integer<std::uint64_t>(header_value(headers(), "content-length").value_or(""));
    // Fails before more of the body is fetched. A length that is missing or unreadable is passed
    // over, and the count below decides.
    if (announced && *announced > *limit) fail(too_large_text);
  }
  const std::string_view piece = transfer_->next_piece(limited(deadline_, wait));
  body_bytes_ += piece.size();
  // A body of exactly the limit passes; the piece that goes beyond it is not handed out.
  if (request_.max_body_bytes && body_bytes_ > *request_.max_body_bytes) fail(too_large_text);
  return piece;
}

std::string HttpExchange::read_all() {
  std::string body;
  // Each piece is copied before the next read, which makes the earlier view invalid.
  for (std::string_view piece; !(piece = read()).empty();) body += piece;
  return body;
}

}  // namespace zelvik::account
