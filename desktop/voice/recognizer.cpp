#include "desktop/voice/recognizer.h"

#include <array>
#include <atomic>

#include "base/text.h"

namespace zelvik::voice {
namespace {

constexpr Duration start_limit = 40s;
constexpr Duration request_limit = 30s;

platform::Child start_child(const fs::path& program, const fs::path& component) {
  return with_context("语音识别启动不了", [&] {
    return platform::Child{{program, {host_switch, to_utf8(component), "--threads", "2", "--lang", "auto"}}};
  });
}

/// Nobody wants the library's chatter, but a full pipe would stall the child.
std::jthread discard(std::unique_ptr<platform::Pipe> pipe) {
  return std::jthread{
      [pipe = std::move(pipe)] { attempt([&] { platform::read_lines(*pipe, [](auto) {}); }); }};
}

}  // namespace

// A pipe has no time limit of its own. Killing the child ends whichever read or write is waiting.
template <class Exchange>
auto VoiceHost::within(Duration limit, std::string_view too_late, std::stop_token abandon,
                       Exchange exchange) {
  const auto kill = [this] { attempt([&] { child_.kill(); }); };
  const std::stop_callback on_abandon{abandon, kill};
  std::atomic<bool> late = false;
  const std::jthread watchdog{[&](std::stop_token answered) {
    late = clock_.sleep(limit, answered);
    if (late) kill();
  }};
  try {
    return exchange();
  } catch (const Error&) {
    if (late) fail("{}", too_late);
    throw;
  }
}

VoiceHost::VoiceHost(const fs::path& program, const fs::path& component, Clock& clock,
                     std::stop_token abandon)
    : clock_{clock}, child_{start_child(program, component)} {
  error_reader_ = discard(std::move(child_.errors));
  within(start_limit, "语音识别启动太久没反应", abandon, [this] { await_ready(); });
}

void VoiceHost::await_ready() {
  const Json line = read_host_line();
  if (const auto error = text_at(line, "error")) {
    if (bool_at(line, "broken") == true) throw BrokenComponent{*error};
    throw Error{*error};
  }
  if (!line.contains("ready")) fail("语音识别启动时回了看不懂的东西：{}", compact(line));
}

std::string VoiceHost::recognize_utterance(SampleSpan samples, std::stop_token abandon) {
  const std::uint32_t id = ++last_id_;
  return within(request_limit, "语音识别太久没出结果", abandon, [&] {
    with_context("语音识别不在了", [&] { child_.input->write(request_frame(id, samples)); });
    for (;;) {
      const Json line = read_host_line();
      if (const auto error = text_at(line, "error")) throw Error{*error};
      if (unsigned_at(line, "id") == id) return text_at(line, "text").value_or("");
    }
  });
}

bool VoiceHost::host_still_running() {
  bool running = false;
  attempt([&] { running = !child_.wait_for(0ms); });
  return running;
}

Json VoiceHost::read_host_line() {
  while (const auto line = with_context("读语音识别的输出失败", [&] { return read_line(); })) {
    if (const auto parsed = try_parse_json(*line); parsed && parsed->is_object()) return *parsed;
  }
  std::string code;
  attempt([&] { code = fmt::format("（退出码 {}）", child_.wait()); });
  fail("语音识别意外退出了{}", code);
}

std::optional<std::string> VoiceHost::read_line() {
  std::array<char, 8192> buffer;
  for (std::string_view fresh = unread_; !contains(fresh, "\n");) {
    fresh = {buffer.data(), child_.output->read(buffer)};
    if (fresh.empty()) break;
    unread_ += fresh;
  }
  if (unread_.empty()) return std::nullopt;
  std::string line = unread_.substr(0, unread_.find('\n'));
  unread_.erase(0, line.size() + 1);
  if (!is_utf8(line)) fail("the line is not UTF-8");
  return line;
}

}  // namespace zelvik::voice
