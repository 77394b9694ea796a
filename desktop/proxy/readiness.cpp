#include "desktop/proxy/readiness.h"

#include "base/error.h"
#include "base/text.h"

namespace zelvik::proxy {
namespace {

constexpr Duration total_limit = 120s;
constexpr Duration quiet_limit = 15s;
/// Most cores are up within a few dozen milliseconds, so the first pauses are shorter.
constexpr Duration first_pause = 25ms;
constexpr Duration longest_pause = 200ms;

/// The core's own words are the cause, for a detail.
[[noreturn]] void fail_quoting(std::string text, const std::vector<std::string>& lines) {
  if (lines.empty()) throw Error{std::move(text)};
  throw Error{std::move(text), Error{join(lines, "\n")}};
}

}  // namespace

void wait_until_ready(const StartingCore& core, Clock& clock, std::stop_token stop) {
  const Instant start = clock.now();
  Instant last_output = start;
  std::vector<std::string> lines = core.last_lines();
  for (Duration pause = first_pause; !core.answers(); pause = std::min(pause * 2, longest_pause)) {
    if (!core.runs()) fail_quoting(fmt::format("内核启动失败（{}）", core.name), core.last_lines());
    const Instant now = clock.now();
    if (auto newest = core.last_lines(); newest != lines) {
      lines = std::move(newest);
      last_output = now;
    }
    if (now - start > total_limit) fail_quoting("内核启动超时（已等待 120 秒）", lines);
    if (now - last_output > quiet_limit) fail_quoting("内核启动超时（内核 15 秒无输出）", lines);
    if (!clock.sleep(pause, stop)) fail("程序正在退出");
  }
}

}  // namespace zelvik::proxy
