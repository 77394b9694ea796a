/*
 * Collects the body of a model's answer and takes the text out of it, be it an event stream or one
 * JSON document. While pieces arrive, each finished line is scanned to count characters and to
 * notice the completed event. text() then parses the gathered body from the start, so it is meant
 * to be called after the last piece. The running count serves progress and messages only.
 */
#include "desktop/skills/model_answer.h"

#include "base/text.h"
#include "desktop/skills/description.h"

namespace zelvik::skills {
namespace {

constexpr std::string_view data_prefix = "data:";
constexpr std::string_view delta_event = "response.output_text.delta";
constexpr std::string_view completed_event = "response.completed";
/// A distilled skill ends with this, so it is whole even when the stream breaks off behind it.
constexpr std::string_view last_tag = "</meta_json>";

/// Null for a line that carries none.
Json event_in(std::string_view line) {
  // Blank lines, "event:" lines and data that is not JSON all give null, which the callers pass
  // over because it has no type.
  if (!line.starts_with(data_prefix)) return {};
  return try_parse_json(trim(line.substr(data_prefix.size()))).value_or(Json{});
}

bool is_document(std::string_view body) { return trim_start(body).starts_with('{'); }

std::string response_output_text(const Json& response) {
  std::string text;
  for (const Json& item : elements_at(response, "output")) {
    if (text_of(item, "type") != "message") continue;
    for (const Json& part : elements_at(item, "content")) {
      if (text_of(part, "type") == "output_text") text += text_of(part, "text");
    }
  }
  return text;
}

std::string failure_message(const Json& event) {
  // Looks from the innermost place outwards, since the message may stand in the response's error,
  // in an error of the event, or directly in the event.
  for (const Json* holder : {&member(member(event, "response"), "error"), &member(event, "error"), &event}) {
    if (auto message = text_at(*holder, "message")) return *message;
  }
  return "未知错误";
}

std::string document_text(std::string_view body) {
  const Json document = with_context("返回不是合法 JSON", [&] { return parse_json(body); });
  if (const auto message = text_at(member(document, "error"), "message")) fail("模型接口报错：{}", *message);
  return response_output_text(document);
}

std::string stream_text(std::string_view body) {
  std::string deltas;
  for (const std::string_view line : split_lines(body)) {
    const Json event = event_in(line);
    const std::string type = text_of(event, "type");
    // An error discards the deltas gathered so far, so a partial text is not returned as an
    // answer.
    if (type == "error" || type == "response.failed") fail("模型接口报错：{}", failure_message(event));
    if (type == delta_event) deltas += text_of(event, "delta");
    if (type != completed_event) continue;
    // The completed event repeats the whole text, which then replaces the deltas. If it carries
    // none, the deltas are used.
    std::string whole = response_output_text(member(event, "response"));
    if (!trim(whole).empty()) return whole;
  }
  return deltas;
}

std::string read_response_stream(std::string_view body) {
  std::string text = is_document(body) ? document_text(body) : stream_text(body);
  if (trim(text).empty()) fail("模型没有返回内容");
  return text;
}

}  // namespace

void StreamedAnswer::scan_stream_chunk(std::string_view piece) {
  // Kept as raw bytes, because a piece may end in the middle of a UTF-8 character. Converting is
  // left to body(), which sees them all together.
  body_ += piece;
  lines_.feed(piece);
}

void StreamedAnswer::scan_line(std::string_view line) {
  // A cheap search that spares most other lines the JSON parse. The type is still compared below,
  // as a text may merely mention one of these names.
  if (!contains(line, delta_event) && !contains(line, completed_event)) return;
  const Json event = event_in(line);
  const std::string type = text_of(event, "type");
  if (type == completed_event) completed_ = true;
  if (type == delta_event) chars_ += char_count(text_of(event, "delta"));
}

std::string StreamedAnswer::body() const { return to_utf8_lossy(body_); }

std::string StreamedAnswer::text() const {
  const std::string received = body();
  std::string answer = read_response_stream(received);
  // A stream without its completed event still counts if the closing tag has arrived. One that
  // breaks off inside the instructions fails here, with the count of characters so far.
  if (!completed_ && !is_document(received) && !contains(answer, last_tag))
    fail("连接中途断了，模型没写完（已经写了 {} 字）。再试一次", chars_);
  return answer;
}

std::string_view extract_tagged(std::string_view text, std::string_view tag) {
  const std::string opening = fmt::format("<{}>", tag);
  const std::size_t start = text.find(opening);
  if (start == text.npos) return {};
  // The closing tag is searched for only behind the opening one. The result is a view into the
  // caller's text, which must outlive it.
  text.remove_prefix(start + opening.size());
  const std::size_t end = text.find(fmt::format("</{}>", tag));
  return end == text.npos ? "" : trim(text.substr(0, end));
}

}  // namespace zelvik::skills
