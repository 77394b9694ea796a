/*
 * Makes the two requests to the model service and words their failures for the user. For a text,
 * open_stream waits for the response head, read_body feeds the pieces to a StreamedAnswer, and the
 * status is checked after that, so that the body of a refusal can be quoted. For a picture the
 * status is checked before the body is read.
 */
#include "desktop/skills/model_client.h"

#include "base/encoding.h"
#include "desktop/account/transport.h"
#include "desktop/skills/model_answer.h"

namespace zelvik::skills {
namespace {

using account::HttpExchange;
using account::TransportError;
using account::TransportFault;
using account::TransportRequest;

constexpr Duration connect_limit = 20s;
constexpr Duration image_limit = 180s;
constexpr Duration progress_interval = 500ms;
constexpr std::size_t quoted_body_chars = 200;

/// The user's own service may well be plain http on their own network.
TransportRequest post(const assistant::ModelEndpoint& endpoint, std::string_view path, const Json& body) {
  return {.url = endpoint.root + std::string{path},
          .method = "POST",
          .headers = {endpoint.bearer_auth(), {"Content-Type", "application/json"}},
          .body = compact(body),
          .rule = account::AddressRule::http_or_https,
          .connect_limit = connect_limit};
}

HttpExchange open_stream(const AssistantConfig& config, const TextRequest& request) {
  const std::string_view model = trim(request.model);
  const Json body = {{"model", model.empty() ? config.model : model},
                     {"input", request.prompt},
                     {"stream", true},
                     {"store", false},
                     {"reasoning", {{"effort", request.effort}}}};
  TransportRequest transport = post(assistant::model_endpoint(config), "/responses", body);
  transport.headers.emplace_back("User-Agent", product::user_agent);
  // The wait for the head has its own limit, so a silent service is given up long before the limit
  // for the whole answer.
  transport.head_limit = request.limits.first_wait;
  transport.total_limit = request.limits.whole_answer;
  try {
    return HttpExchange{std::move(transport)};
  } catch (const TransportError& error) {
    if (error.fault != TransportFault::timeout) fail("连不上模型服务：{}", error.what());
    fail("模型服务 {} 没有回音，多半是网络不稳，稍后再试", duration_text(request.limits.first_wait));
  }
}

// The deadline stops nothing by itself. It is consulted only after a timeout, to tell which of the
// two limits ran out; the transport has been given its own total limit.
void read_body(HttpExchange& exchange, const TextRequest& request, Instant deadline, StreamedAnswer& answer) {
  const StreamLimits& limits = request.limits;
  std::uint64_t reported = 0;
  Instant last_piece = system_clock().now();
  Instant last_report = last_piece;
  try {
    // An empty piece marks the end of the body. Each read may wait up to first_wait, so a slow
    // answer goes on as long as something keeps coming within the total limit.
    for (std::string_view piece; !(piece = exchange.read(limits.first_wait)).empty();) {
      answer.scan_stream_chunk(piece);
      last_piece = system_clock().now();
      // Skips the report when nobody listens, when no new characters were counted, or when the
      // last report is under half a second old. The clock starts with the loop, so the first
      // report also waits that long.
      if (!request.on_progress || answer.chars() == reported || last_piece - last_report < progress_interval)
        continue;
      reported = answer.chars();
      last_report = last_piece;
      request.on_progress(reported);
    }
  } catch (const TransportError& error) {
    if (error.fault != TransportFault::timeout)
      fail("连接中途断了（已经写了 {} 字）：{}", answer.chars(), error.what());
    // With limits of 120 s and 900 s, a last piece at 300 s means the silence ran out at 420 s,
    // and the message speaks of silence. After a last piece at 850 s the sum is 970 s, so the
    // whole limit ended it.
    if (last_piece + limits.first_wait < deadline) {
      fail("模型 {} 没有动静（已经写了 {} 字），多半是网络不稳，稍后再试", duration_text(limits.first_wait),
           answer.chars());
    }
    fail("写了 {} 还没写完（已经写了 {} 字），先不等了。稍后再试", duration_text(limits.whole_answer),
         answer.chars());
  }
}

std::string refusal_text(const std::string& body) {
  // A body that is not JSON, such as an HTML error page, has no message to find, so its first 200
  // characters are quoted instead.
  const Json document = try_parse_json(body).value_or(Json{});
  return text_at(member(document, "error"), "message")
      .value_or(std::string{first_chars(body, quoted_body_chars)});
}

}  // namespace

std::string stream_model_text(const AssistantConfig& config, const TextRequest& request) {
  // Taken before the request is opened, so the wait for the head counts towards the whole answer.
  const Instant deadline = system_clock().now() + request.limits.whole_answer;
  HttpExchange exchange = open_stream(config, request);
  StreamedAnswer answer;
  read_body(exchange, request, deadline, answer);
  if (!exchange.succeeded()) fail("HTTP {} {}", exchange.status(), refusal_text(answer.body()));
  return answer.text();
}

std::string generate_image(const assistant::ModelEndpoint& endpoint, std::string_view prompt) {
  const Json body = {
      {"model", "gpt-image-2"}, {"prompt", prompt}, {"n", 1}, {"size", "1024x1024"}, {"quality", "medium"}};
  TransportRequest transport = post(endpoint, "/images/generations", body);
  transport.total_limit = image_limit;
  HttpExchange exchange{std::move(transport)};
  if (!exchange.succeeded()) {
    // Declared outside the attempt, so that the status can still be reported, with an empty text,
    // when the body could not be read.
    std::string refusal;
    attempt([&] { refusal = to_utf8_lossy(exchange.read_all()); });
    fail("生成头像失败：HTTP {} {}", exchange.status(), first_chars(refusal, quoted_body_chars));
  }
  const Json reply = with_context("生图响应不是 JSON", [&] { return parse_json(exchange.read_all()); });
  // A reference into `reply`, which therefore has to stay a named local until the picture is
  // decoded. The list is tested for emptiness before front() is used.
  const Json::array_t& pictures = elements_at(reply, "data");
  const auto picture = pictures.empty() ? std::nullopt : text_at(pictures.front(), "b64_json");
  if (!picture || picture->empty()) fail("生图响应里没有图片");
  return with_context("图片数据不是合法的 base64", [&] { return base64_decode(trim(*picture)); });
}

std::string duration_text(Duration duration) {
  // 120 s gives "2 分钟", while 60 s, 90 s and 150 s stay in seconds; the last is over two minutes
  // but not a whole number of them.
  const bool in_minutes = duration >= 2min && duration % 1min == 0s;
  return in_minutes ? fmt::format("{} 分钟", duration / 1min) : fmt::format("{} 秒", duration / 1s);
}

}  // namespace zelvik::skills
