#include "ipc/client.h"

#include "base/tcp.h"
#include "base/text.h"
#include "platform/files.h"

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

std::string exchange_lines(const std::string& line, const CallOptions& options) {
  const Deadline deadline{options.limit, options.stop};
  TcpStream stream = with_context(
      "系统服务未响应", [&] { return TcpStream::connect(loopback_address, options.port, deadline); });
  try {
    stream.write(line + "\n", deadline);
    return stream.read_line(max_line_size, deadline);
  } catch (const TimedOut&) {
    fail("系统服务超时");
  }
}

}  // namespace

Response ipc_call(const std::string& token, const Request& request, const CallOptions& options) {
  const std::string answer = exchange_lines(write_envelope({token, request}), options);
  if (trim(answer).empty()) fail("系统服务返回空响应");
  return with_context("系统服务响应格式错误", [&] { return parse_record<Response>(trim(answer)); });
}

Response service_request(const Request& request, const CallOptions& options) {
  const std::string token = read_token();
  if (token.empty()) fail("系统服务 token 为空");
  Response response = ipc_call(token, request, options);
  if (!response.ok) throw Error{response.error.value_or("系统服务返回错误")};
  return response;
}

}  // namespace zelvik::ipc
