#include "desktop/assistant/model_service.h"

#include <algorithm>
#include <set>

#include "base/with_reason.h"
#include "desktop/account/net.h"
#include "desktop/assistant/model_endpoint.h"

namespace zelvik::assistant {
namespace {

constexpr Duration title_limit = 60s;
constexpr Duration list_limit = 20s;
constexpr std::array<Duration, 2> retry_waits{1s, 3s};
constexpr std::size_t title_input_chars = 1000;
constexpr int max_redirects = 10;

constexpr char title_prompt[] =
    "你给一段对话起标题。只看用户的第一句话，用它的语言写一个标题：中文不超过 12 个字，"
    "英文不超过 6 个词。说清楚要做的事或主题，保留里面的关键名称（产品、平台、人、地方）。"
    "不要标点、引号、表情，不要「帮我」「请」「一下」「我想」这类词，不要解释，只输出标题本身。";

/// A failure that another try may not meet.
struct PassingFailure : Error {
  using Error::Error;
};

Json title_request(std::string_view text) {
  const std::string wrapped = fmt::format("<message>\n{}\n</message>", first_chars(text, title_input_chars));
  const Json part = {{"type", "input_text"}, {"text", wrapped}};
  const Json message = {{"role", "user"}, {"content", Json::array({part})}};
  return {{"model", "gpt-6-luna"},
          {"instructions", title_prompt},
          {"input", Json::array({message})},
          {"reasoning", {{"effort", "none"}}},
          {"store", false},
          {"stream", false}};
}

std::string message_text(const Json& answer) {
  std::string text;
  for (const Json& item : elements_at(answer, "output")) {
    if (text_at(item, "type") != "message") continue;
    for (const Json& part : elements_at(item, "content")) text += text_at(part, "text").value_or("");
  }
  return text;
}

/// The user's own service may well be plain http on their own network.
account::TransportRequest list_request(const ModelEndpoint& endpoint, std::string_view path) {
  return {.url = endpoint.root + std::string{path},
          .headers = {endpoint.bearer_auth()},
          .rule = account::AddressRule::http_or_https,
          .max_redirects = max_redirects,
          .connect_limit = list_limit,
          .total_limit = list_limit};
}

Json fetch_models(const ModelEndpoint& endpoint) {
  auto exchange = with_reason<PassingFailure>(
      "获取模型列表失败", [&] { return account::HttpExchange{list_request(endpoint, "/models")}; });
  if (!exchange.succeeded()) {
    const std::string text = fmt::format("获取模型列表失败：HTTP {}", exchange.status());
    if (exchange.status() / 100 == 5) throw PassingFailure{text};
    throw Error{text};
  }
  return with_reason<PassingFailure>("模型列表没读完整", [&] { return parse_json(exchange.read_all()); });
}

bool is_chat_model(std::string_view id) {
  constexpr std::array other_kinds{"image",   "audio", "realtime",   "embedding",
                                   "whisper", "tts",   "moderation", "transcribe"};
  const std::string lower = to_lower_ascii(id);
  return std::ranges::none_of(other_kinds, [&](const char* word) { return contains(lower, word); });
}

std::vector<std::string> chat_models(const Json& list) {
  std::set<std::string> ids;
  for (const Json& model : elements_at(list, "data")) {
    if (const auto id = text_at(model, "id"); id && is_chat_model(*id)) ids.insert(*id);
  }
  return {ids.begin(), ids.end()};
}

}  // namespace

std::string assistant_title(const AppState& state, std::string_view text) {
  const AssistantConfig config = state.settings.snapshot().assistant;
  if (!config.managed || !has_key(config)) fail("不是 Zelvik 提供的接入，不起标题");

  const ModelEndpoint endpoint = model_endpoint(config);
  const account::RequestSpec request{.url = endpoint.root + "/responses",
                                     .headers = {endpoint.bearer_auth(), {"User-Agent", product::user_agent}},
                                     .timeout = title_limit};
  const auto reply =
      with_reason("起标题失败", [&] { return account::post_json(request, compact(title_request(text))); });
  if (!reply.succeeded()) fail("起标题失败：HTTP {}", reply.status);

  const std::string title{
      trim(message_text(with_context("回的不是 JSON", [&] { return parse_json(reply.body); })))};
  if (title.empty()) fail("没起出标题");
  return title;
}

Json assistant_pricing(const AppState& state) {
  const ModelEndpoint endpoint = model_endpoint(state.settings.snapshot().assistant);
  auto exchange = with_reason("获取价目表失败",
                              [&] { return account::HttpExchange{list_request(endpoint, "/pricing")}; });
  if (!exchange.succeeded()) fail("获取价目表失败：HTTP {}", exchange.status());
  return with_context("价目表不是 JSON", [&] { return parse_json(exchange.read_all()); });
}

std::vector<std::string> assistant_list_models(const AppState& state, Clock& clock) {
  const ModelEndpoint endpoint = model_endpoint(state.settings.snapshot().assistant);
  for (const Duration wait : retry_waits) {
    try {
      return chat_models(fetch_models(endpoint));
    } catch (const PassingFailure&) {
      clock.sleep(wait);
    }
  }
  return chat_models(fetch_models(endpoint));
}

}  // namespace zelvik::assistant
