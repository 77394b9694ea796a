#include "desktop/assistant/computer_check.h"

#include "base/channel.h"
#include "base/error.h"
#include "base/scope_exit.h"
#include "base/tasks.h"
#include "platform/process.h"

namespace zelvik::assistant {
namespace {

constexpr std::uint64_t doctor_id = 2;
constexpr std::string_view requests =
    R"({"id":1,"jsonrpc":"2.0","method":"initialize","params":{"capabilities":{},)"
    R"("clientInfo":{"name":"zelvik","version":"0"},"protocolVersion":"2025-06-18"}})"
    "\n"
    R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
    "\n"
    R"({"id":2,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{},"name":"doctor"}})"
    "\n";

std::optional<Json> ask_doctor(platform::Child& server, Duration limit) {
  Channel<Json> answers;
  Tasks readers;
  const ScopeExit end_server{[&] { attempt([&] { server.kill(); }); }};  // Which ends the readers.

  readers.spawn("computer-use errors",
                [&] { platform::read_lines(*server.errors, [](const std::string&) {}); });
  readers.spawn("computer-use output", [&] {
    const ScopeExit no_more{[&] { answers.close(); }};
    platform::read_lines(*server.output, [&](const std::string& line) {
      const auto message = try_parse_json(line);
      if (message && unsigned_at(*message, "id") == doctor_id) answers.send(*message);
    });
  });

  // A server that is gone already cannot be written to; that shows as its missing answer.
  attempt([&] { server.input->write(requests); });
  server.input.reset();
  return answers.receive_for(limit);
}

Json report_in(const Json& answer) {
  if (answer.contains("error")) fail("{}", compact(answer["error"]));
  std::string text;
  for (const Json& part : elements_at(member(answer, "result"), "content")) {
    text += text_at(part, "text").value_or("");
  }
  if (auto report = try_parse_json(text)) return std::move(*report);
  return text;
}

}  // namespace

Json check_computer_use(const Places& places, Duration limit) {
  const auto node = places.find_node();
  if (!node) fail("Node.js 还没安装");
  const auto script = places.desktop_server_path();
  if (!script) fail("桌面操控组件缺失");

  platform::Child server = with_context("启动桌面操控组件失败", [&] {
    return platform::Child{{.program = *node, .arguments = {to_utf8(*script)}}};
  });
  const auto answer = ask_doctor(server, limit);
  if (!answer) fail("桌面操控组件没有在 25 秒内回应");
  return report_in(*answer);
}

}  // namespace zelvik::assistant
