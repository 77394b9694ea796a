/*
 * Sends JSON requests to the account server and turns each reply into a value, a refusal or an
 * error. control_request pairs each route with each base address, has send make one exchange and
 * outcome_of sort the reply, and goes on to the next pair only while a repeat is acceptable.
 * control_call feeds it the addresses and credentials of the stored account. account_request feeds
 * it account_api_base and no credentials. Both turn a Refusal into a thrown error, so their
 * callers see JSON or an exception.
 */
#include "desktop/account/account_api.h"

#include "base/log.h"
#include "base/text.h"
#include "platform/environment.h"

namespace zelvik::account {
namespace {

constexpr Duration request_limit = 25s;

const char* unconfirmed_text(std::string_view path) {
  if (path.ends_with("/email/start")) {
    return "网络不太稳，不确定验证码发出去没有。收到了就直接填；没收到，等倒计时走完再点重发";
  }
  if (path.ends_with("/email/verify"))
    return "网络不太稳，没等到结果。请再点一次；要是提示验证码过期了，就重新获取一个";
  return "网络不太稳，没等到结果。先刷新看看办成了没有，没有再试一次";
}

HttpReply send(const ControlRequest& request, const std::string& url,
               const std::optional<std::string>& proxy) {
  RequestSpec spec{.url = url,
                   .headers = {{"User-Agent", product::user_agent}, {"Accept", "application/json"}},
                   .proxy = proxy,
                   .timeout = request_limit,
                   .max_body_bytes = max_answer_bytes};
  if (request.account) {
    spec.headers.emplace_back("Authorization", "Bearer " + request.account->token);
    spec.headers.emplace_back("X-Zelvik-Device", request.account->device_id);
  }
  try {
    return request.body ? post_json(std::move(spec), *request.body) : http_request(std::move(spec));
  } catch (const Error& error) {
    log::warn("request {} failed: {}", url, error.chain());
    throw;
  }
}

ControlOutcome outcome_of(const HttpReply& reply, const std::string& url) {
  // An empty body stands for JSON null, so a 200 without content is a successful call.
  std::optional<Json> answer = reply.body.empty() ? Json() : try_parse_json(reply.body);
  // The status is judged before the body's validity: a 500 with an HTML page is a refusal with
  // that status, not an unreadable answer.
  if (reply.status != 200) return Refusal{reply.status, text_at(answer.value_or(Json()), "message")};
  if (answer) return ControlOutcome{std::in_place_type<Json>, std::move(*answer)};
  log::warn("request {}: 200 but not JSON ({} bytes)", url, reply.body.size());
  // This is thrown inside control_request's try block, so a garbled 200 counts as a request that
  // may have taken effect.
  fail("服务器返回的内容看不懂");
}

}  // namespace

Error Refusal::error() const { return message ? Error{*message} : status_error(status); }

NoAnswer::NoAnswer(std::string_view path) : Error{unconfirmed_text(path)} {}

ControlOutcome control_request(const AppState& state, const ControlRequest& request) {
  Error last{"没有可用的服务器地址"};
  // The route is the outer loop. With addresses a and b and a local proxy the order is a, b, a by
  // proxy, b by proxy.
  for (const std::optional<std::string>& proxy : routes(state)) {
    for (const std::string& base : request.bases) {
      const std::string url = endpoint_url(base, request.path);
      try {
        return outcome_of(send(request, url, proxy), url);
      } catch (const NotSent& error) {
        // Nothing reached the server, so going on is harmless even under Repeat::never.
        last = error;
      } catch (const Error& error) {
        if (request.repeat == Repeat::never) {
          log::warn("{} unconfirmed: 请求发出去了，但没等到服务器的回话: {}", request.path, error.chain());
          throw NoAnswer{request.path};
        }
        last = error;
      }
    }
  }
  // With no addresses the initial text is thrown. Otherwise it is the latest failure, kept as a
  // plain Error, so callers cannot catch it as NotSent.
  throw last;
}

Json control_call(const AppState& state, std::string path, std::optional<std::string> body, Repeat repeat) {
  const std::optional<Account> account = state.account.get();
  if (!account) fail("还没有导入激活码");
  ControlOutcome outcome =
      control_request(state, {account->endpoints, std::move(path), std::move(body), account, repeat});
  if (const auto* refusal = std::get_if<Refusal>(&outcome)) throw refusal->error();
  return std::get<Json>(std::move(outcome));
}

Json account_request(const AppState& state, const std::string& path, const OrderedJson& body) {
  ControlOutcome outcome;
  try {
    outcome = control_request(
        state, {.bases = account_api_base(), .path = path, .body = compact(body), .repeat = Repeat::never});
  } catch (const NoAnswer&) {
    // NoAnswer is an Error too. Without this clause the next one would tell the user that the
    // server was never reached.
    throw;
  } catch (const Error& error) {
    log::warn("{} unreachable: {}", path, error.chain());
    throw Error{"连不上服务器，检查一下网络再试", causes_of(error)};
  }
  if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
    log::warn("{} refused: {}", path, refusal->status);
    throw refusal->error();
  }
  return std::get<Json>(std::move(outcome));
}

std::vector<std::string> account_api_base() {
  const std::string setting = platform::get_env("ZELVIK_API").value_or("");
  std::vector<std::string> bases;
  for (const std::string_view piece : split(setting, ',')) {
    if (const std::string_view base = trim_end(trim(piece), "/"); !base.empty()) bases.emplace_back(base);
  }
  if (bases.empty() || !is_utf8(setting)) return {product::account_api};
  return bases;
}

std::string endpoint_url(std::string_view base, std::string_view path) {
  return fmt::format("{}{}", trim_end(base, "/"), path);
}

std::optional<std::uint16_t> local_proxy_port(const AppState& state) {
  // Phase and port are read under one lock, so the port belongs to the connection that was
  // checked.
  const auto runtime = state.runtime.lock();
  if (runtime->phase != ConnectionPhase::connected) return std::nullopt;
  return runtime->mixed_port;
}

std::optional<std::string> local_proxy(const AppState& state) {
  const std::optional<std::uint16_t> port = local_proxy_port(state);
  return port ? std::optional{local_proxy_address(*port)} : std::nullopt;
}

std::vector<std::optional<std::string>> routes(const AppState& state) {
  std::vector<std::optional<std::string>> proxies{std::nullopt};
  if (auto proxy = local_proxy(state)) proxies.push_back(std::move(proxy));
  return proxies;
}

}  // namespace zelvik::account
