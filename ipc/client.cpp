#include "ipc/client.h"

#include "base/tcp.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/listener.h"
#include "platform/system_service.h"

namespace zelvik::ipc {
namespace {

std::string read_token() {
  constexpr char unreadable[] = "系统服务未安装或未启动";
  try {
    return std::string{trim(platform::read_file(token_path()))};
  } catch (const AccessDenied& cause) {
    throw TokenDenied{unreadable, cause};
  } catch (const Error& cause) {
    throw Error{unreadable, cause};
  }
}

// While the service does not run, any program can take its port. It would be sent the token, and with a
// start the configuration with every node's password.
void require_the_service(const CallOptions& options) {
  const std::optional<std::uint32_t> service = options.service_process();
  const auto holder = with_context(fmt::format("无法确认端口 {} 上是不是系统服务", options.port),
                                   [&] { return platform::port_holder(options.port, service); });
  if (holder == platform::PortHolder::nobody) fail("系统服务未响应");
  // Where the system names no owner, a running service is taken to hold its port: while it runs, no one else
  // can take it.
  if (holder == platform::PortHolder::another || (holder == platform::PortHolder::unnamed && !service)) {
    throw PortTaken{fmt::format(
        "另一个程序占用了系统服务的端口 {}，为保护你的线路信息，没有连接它。请重新安装系统服务或重启电脑",
        options.port)};
  }
}

/// `connected` runs once the connection stands, before anything is sent.
std::string exchange_lines(const std::string& line, const CallOptions& options,
                           const std::function<void()>& connected) {
  const Deadline deadline{options.limit, options.stop};
  TcpStream stream = with_context(
      "系统服务未响应", [&] { return TcpStream::connect(loopback_address, options.port, deadline); });
  connected();
  try {
    stream.write(line + "\n", deadline);
    return stream.read_line(max_line_size, deadline);
  } catch (const TimedOut&) {
    fail("系统服务超时");
  }
}

Response call(const std::string& token, const Request& request, const CallOptions& options,
              const std::function<void()>& connected) {
  const std::string answer = exchange_lines(write_envelope({token, request}), options, connected);
  if (trim(answer).empty()) fail("系统服务返回空响应");
  return with_context("系统服务响应格式错误", [&] { return parse_record<Response>(trim(answer)); });
}

}  // namespace

Response ipc_call(const std::string& token, const Request& request, const CallOptions& options) {
  return call(token, request, options, [] {});
}

std::optional<std::uint32_t> running_service_process() {
  return platform::service_process({.name = service_name, .program = service_program()});
}

// The owner of the port is looked at once the connection stands: whoever accepted it held the port then,
// and the service cannot have taken the port back so soon.
Response service_request(const Request& request, const CallOptions& options) {
  const std::string token = read_token();
  if (token.empty()) fail("系统服务 token 为空");
  Response response = call(token, request, options, [&] { require_the_service(options); });
  if (!response.ok) throw Error{response.error.value_or("系统服务返回错误")};
  return response;
}

}  // namespace zelvik::ipc
