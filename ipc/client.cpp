#include "ipc/client.h"

#include "base/crypto.h"
#include "base/tcp.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/system_service.h"

namespace zelvik::ipc {
namespace {

/// The service answers a challenge as soon as it has read it. Beyond this, the desktop looks whether the
/// service runs at all, so that another program that keeps silent is found out at once.
constexpr Duration prompt_proof = 100ms;
constexpr Duration pause_after_sent_away = 10ms;
/// Longer than any answer to a challenge.
constexpr std::size_t max_reply_size = 1024;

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

PortTaken port_taken(std::uint16_t port) {
  return PortTaken{fmt::format(
      "另一个程序占用了系统服务的端口 {}，为保护你的线路信息，没有把请求发给它。请重新安装系统服务或重启电脑",
      port)};
}

/// Runs `step`, and answers false when the connection failed under it: the service sent us away. Running
/// out of time and a stop request are failures of the whole exchange.
bool stays_connected(const Deadline& deadline, auto&& step) {
  try {
    step();
    return true;
  } catch (const TimedOut&) {
    throw;
  } catch (const Error&) {
    if (deadline.stop.stop_requested()) throw;
    return false;
  }
}

/// The line that answers our challenge, or nothing when the connection ended first. `silent` runs once,
/// when the answer is slow to come.
std::optional<std::string> read_reply(TcpStream& stream, const Deadline& deadline,
                                      const std::function<void()>& silent) {
  std::string reply;
  std::array<char, max_reply_size> buffer;
  Deadline soon{prompt_proof, deadline.stop};
  soon.at = std::min(soon.at, deadline.at);
  bool asked = false;
  for (;;) {
    std::size_t count = 0;
    try {
      if (!stays_connected(deadline, [&] { count = stream.read_some(buffer, asked ? deadline : soon); })) {
        return std::nullopt;
      }
    } catch (const TimedOut&) {
      if (asked || system_clock().now() >= deadline.at) throw;
      asked = true;
      silent();
      continue;
    }
    if (count == 0) return reply.empty() ? std::nullopt : std::optional{reply};
    reply.append(buffer.data(), count);
    if (const auto end = reply.find('\n'); end != std::string::npos) return reply.substr(0, end);
    if (reply.size() >= max_reply_size) return reply;
  }
}

/// The desktop's proof, once the service's answer has proved that it holds the token.
std::string prove_back(std::string_view reply, const std::string& token, std::string_view challenge,
                       std::uint16_t port) {
  // A service of an older protocol takes our challenge for a request without the token.
  bool refused = false;
  attempt([&] { refused = !parse_record<Response>(trim(reply)).ok; });
  if (refused) throw OutdatedService{};
  ServiceProof proof;
  if (!attempt([&] { proof = parse_record<ServiceProof>(trim(reply)); }) ||
      !equals_in_constant_time(proof.proof, proof_of(Prover::service, token, challenge, proof.challenge))) {
    throw port_taken(port);
  }
  return proof_of(Prover::desktop, token, challenge, proof.challenge);
}

/// The service's answer line. `silent` runs when whoever holds the port is slow to prove itself, or sends
/// the connection away before, and may fail the exchange.
std::string exchange_lines(const std::string& token, const Request& request, const CallOptions& options,
                           const std::function<void()>& silent) {
  const Deadline deadline{options.limit, options.stop};
  try {
    for (;;) {
      TcpStream stream = with_context(
          "系统服务未响应", [&] { return TcpStream::connect(loopback_address, options.port, deadline); });
      const std::string challenge = new_challenge();
      std::optional<std::string> reply;
      if (stays_connected(deadline, [&] { stream.write(write_challenge(challenge) + "\n", deadline); })) {
        reply = read_reply(stream, deadline, silent);
      }
      if (reply) {
        const std::string proof = prove_back(*reply, token, challenge, options.port);
        stream.write(write_envelope({proof, request}) + "\n", deadline);
        return stream.read_line(max_line_size, deadline);
      }
      silent();
      if (!system_clock().sleep(pause_after_sent_away, deadline.stop)) fail("stopped");
      if (system_clock().now() >= deadline.at) throw TimedOut{};
    }
  } catch (const TimedOut&) {
    fail("系统服务超时");
  }
}

Response call(const std::string& token, const Request& request, const CallOptions& options,
              const std::function<void()>& silent) {
  const std::string answer = exchange_lines(token, request, options, silent);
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

// While the service does not run, any program can take its port. It is sent a challenge and nothing else.
Response service_request(const Request& request, const CallOptions& options) {
  const std::string token = read_token();
  if (token.empty()) fail("系统服务 token 为空");
  Response response = call(token, request, options, [&] {
    if (!options.service_process()) throw port_taken(options.port);
  });
  if (!response.ok) throw Error{response.error.value_or("系统服务返回错误")};
  return response;
}

}  // namespace zelvik::ipc
