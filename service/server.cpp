#include "service/server.h"

#include <atomic>

#include "base/crypto.h"
#include "base/log.h"
#include "base/scope_exit.h"
#include "base/tasks.h"
#include "base/tcp.h"
#include "base/text.h"
#include "platform/process.h"
#include "product.h"
#include "service/core_files.h"
#include "service/supervisor.h"

namespace zelvik::service {
namespace {

using ipc::Cmd;
using ipc::Response;

constexpr Duration bind_retry_pause = 5s;
constexpr Duration accept_retry_pause = 200ms;
constexpr Duration lease_check_period = 5s;
constexpr Duration farewell_time = 2s;
/// Each may hold a line of 4 MiB. Further clients wait in the listener's backlog.
constexpr int max_connections = 128;

class Server {
 public:
  Server(const ServerOptions& options, std::string token) : options_{options}, token_{std::move(token)} {
    tasks_.spawn("lease watchdog", [this](std::stop_token stop) {
      while (options_.clock.sleep(lease_check_period, stop)) supervisor_.stop_core_if_abandoned();
    });
  }

  void accept_loop(TcpListener& listener, std::stop_token stop) {
    while (!stop.stop_requested()) {
      try {
        if (connections_ < max_connections) {
          if (auto stream = listener.accept(stop)) start_connection(std::move(*stream));
          continue;
        }
      } catch (const std::exception& error) {
        log::warn("accept error: {}", error.what());
      }
      system_clock().sleep(accept_retry_pause, stop);
    }
  }

 private:
  void start_connection(TcpStream stream) {
    ++connections_;
    tasks_.spawn("connection",
                 [this, stream = std::make_shared<TcpStream>(std::move(stream))](std::stop_token stop) {
                   const ScopeExit done{[this] { --connections_; }};
                   handle_connection(*stream, stop);
                 });
  }

  void handle_connection(TcpStream& stream, std::stop_token stop) {
    const std::string answer = compact(encode(answer_to(stream, stop))) + "\n";
    attempt([&] {
      stream.write(answer, {farewell_time});
      stream.finish_writing();
      // Closing with input unread would reset the connection, and the client could lose the answer.
      const Deadline deadline{farewell_time, stop};
      for (std::array<char, 8192> unread; stream.read_some(unread, deadline) > 0;) {
        if (system_clock().now() > deadline.at) break;
      }
    });
  }

  Response answer_to(TcpStream& stream, std::stop_token stop) {
    std::string line;
    const bool arrived = attempt([&] {
      line = stream.read_line(ipc::max_line_size, {options_.request_read_time, stop});
    });
    if (!arrived || !is_utf8(line)) return Response::failure("读取请求超时");

    try {
      ipc::Envelope envelope = with_context("请求格式错误", [&] { return ipc::parse_envelope(trim(line)); });
      if (!equals_in_constant_time(envelope.token, token_)) fail("token 不匹配");
      return handle_request(std::move(envelope.req));
    } catch (const Error& error) {
      return Response::failure(error.chain());
    } catch (const std::exception& error) {
      return Response::failure(fmt::format("internal: {}", error.what()));
    }
  }

  Response handle_request(ipc::Request request) {
    const std::string log_path = to_utf8(options_.dir.core_log());
    switch (request.cmd) {
      case Cmd::version:
        return {.version = product::version,
                .protocol = ipc::PROTOCOL_VERSION,
                .singbox_version = singbox_version(options_.dir),
                .log_path = log_path};
      case Cmd::status:
        supervisor_.renew_lease();
        if (const auto core = supervisor_.core_status()) {
          return {.running = true, .pid = core->pid, .uptime_secs = core->uptime_secs, .log_path = log_path};
        }
        return {.running = false, .log_path = log_path};
      case Cmd::start:
        supervisor_.start_core(std::move(request.config), request.rulesets);
        return {.running = true, .log_path = log_path};
      case Cmd::stop: supervisor_.stop_core(); return {.running = false};
      case Cmd::schedule_wake: break;
    }
    return Response::failure("这个系统上由应用自己唤醒电脑");
  }

  const ServerOptions& options_;
  const std::string token_;
  std::atomic<int> connections_ = 0;
  // In this order, every request has ended before the supervisor stops the core for good.
  Supervisor supervisor_{options_.dir, options_.clock};
  Tasks tasks_;
};

std::optional<TcpListener> bind_patiently(const ServerOptions& options, std::stop_token stop) {
  do {
    try {
      return TcpListener{options.port};
    } catch (const std::exception& error) {
      log::warn("bind 127.0.0.1:{} failed: {}; retrying", options.port, error.what());
    }
  } while (options.clock.sleep(bind_retry_pause, stop));
  return std::nullopt;
}

std::string publish_token(const Directory& dir) {
  const std::string token = unique_name(2);
  with_context(fmt::format("write {}", dir.token()),
               [&] { create_restricted(dir.token(), dir.users()).write(token); });
  return token;
}

}  // namespace

void serve(const ServerOptions& options, std::stop_token stop) {
  const Directory& dir = options.dir;
  with_context("create service dir", [&] { dir.create(); });
  log::info("zelvik-service {} starting, dir {}, sing-box {}", product::version, dir.root,
            singbox_version(dir).value_or("missing"));

  // Only the instance that holds the port may touch the token, or a core that a crashed one left.
  auto listener = bind_patiently(options, stop);
  if (!listener) return;
  platform::terminate_processes_of(dir.core_program());
  Server server{options, publish_token(dir)};

  log::info("listening on 127.0.0.1:{}", options.port);
  server.accept_loop(*listener, stop);
  log::info("shutting down (signal {})", 0);
}

}  // namespace zelvik::service
