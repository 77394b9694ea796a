#include "service/server.h"

#include <atomic>
#include <list>

#include <fmt/ranges.h>

#include "base/crypto.h"
#include "base/guarded.h"
#include "base/log.h"
#include "base/scope_exit.h"
#include "base/tasks.h"
#include "base/tcp.h"
#include "base/text.h"
#include "ipc/core_program.h"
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

/// The connections whose client has not shown the token yet, oldest first. Each costs a worker and a
/// buffer of a few hundred bytes, nothing that grows with what it sends. When every place is taken, the
/// oldest of them gives its place up, so that a crowd of strangers cannot keep the desktop from being heard:
/// the desktop shows its token as soon as it has connected.
class Strangers {
  struct Waiting {
    std::stop_source sent_away;
    bool gone = false;
  };

 public:
  using Place = std::list<Waiting>::iterator;

  /// Answers the place, whose stop token ends the connection when it is sent away.
  Place arrive() {
    auto lists = lists_.lock();
    lists->waiting.emplace_back();
    return std::prev(lists->waiting.end());
  }

  void leave(Place place) {
    auto lists = lists_.lock();
    (place->gone ? lists->gone : lists->waiting).erase(place);
  }

  void send_oldest_away() {
    auto lists = lists_.lock();
    if (lists->waiting.empty()) return;
    const Place oldest = lists->waiting.begin();
    oldest->gone = true;
    oldest->sent_away.request_stop();
    lists->gone.splice(lists->gone.end(), lists->waiting, oldest);
  }

 private:
  struct Lists {
    std::list<Waiting> waiting;
    /// Until their connections have ended.
    std::list<Waiting> gone;
  };
  Guarded<Lists> lists_;
};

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
        strangers_.send_oldest_away();  // And its place is free at the next turn.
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
    std::optional<Strangers::Place> place = strangers_.arrive();
    const ScopeExit gone{[&] {
      if (place) strangers_.leave(*place);
    }};
    std::stop_source stranger_ends;  // Sent away, or the server stops.
    const std::stop_callback sent_away{(*place)->sent_away.get_token(),
                                       [&] { stranger_ends.request_stop(); }};
    const std::stop_callback stopping{stop, [&] { stranger_ends.request_stop(); }};

    const Deadline reading{options_.request_read_time, stranger_ends.get_token()};
    std::array<char, ipc::max_opening_size> opening;
    std::size_t opening_size = 0;
    Response answer = Response::failure("读取请求超时");
    if (attempt([&] { opening_size = read_opening(stream, opening, reading); })) {
      const std::string_view head{opening.data(), opening_size};
      if (shows_the_token(head)) {
        strangers_.leave(*std::exchange(place, std::nullopt));
        Deadline rest = reading;  // A known client is no longer sent away.
        rest.stop = stop;
        answer = answer_to(stream, head, rest);
      } else {
        answer = Response::failure("token 不匹配");
      }
    }
    say_farewell(stream, compact(encode(answer)) + "\n", place ? stranger_ends.get_token() : stop);
  }

  /// Reads until the opening shows a token, the line or the input ends, or there is no more room.
  static std::size_t read_opening(TcpStream& stream, std::span<char> opening, const Deadline& deadline) {
    std::size_t size = 0;
    while (size < opening.size()) {
      const std::size_t count = stream.read_some(opening.subspan(size), deadline);
      const std::string_view head{opening.data(), size + count};
      size += count;
      if (count == 0 || contains(head, "\n") || ipc::token_at_opening(head)) break;
    }
    return size;
  }

  bool shows_the_token(std::string_view head) const {
    const auto shown = ipc::token_at_opening(head.substr(0, head.find('\n')));
    return shown && equals_in_constant_time(*shown, token_);
  }

  static void say_farewell(TcpStream& stream, const std::string& answer, std::stop_token stop) {
    attempt([&] {
      stream.write(answer, {farewell_time, stop});
      stream.finish_writing();
      // Closing with input unread would reset the connection, and the client could lose the answer.
      const Deadline deadline{farewell_time, stop};
      for (std::array<char, 8192> unread; stream.read_some(unread, deadline) > 0;) {
        if (system_clock().now() > deadline.at) break;
      }
    });
  }

  /// For a client that has shown the token: the rest of its line is read, and parsed once.
  Response answer_to(TcpStream& stream, std::string_view head, const Deadline& deadline) {
    std::string line{head.substr(0, head.find('\n'))};
    const bool arrived = attempt([&] {
      if (line.size() == head.size()) line += stream.read_line(ipc::max_line_size - line.size(), deadline);
    });
    if (!arrived || !is_utf8(line)) return Response::failure("读取请求超时");

    try {
      ipc::Envelope envelope = with_context("请求格式错误", [&] { return ipc::parse_envelope(trim(line)); });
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
  Strangers strangers_;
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
  const std::optional<std::string> core_version = singbox_version(dir);
  log::info("zelvik-service {} starting, dir {}, sing-box {}", product::version, dir.root,
            core_version.value_or("missing"));
  if (core_version && !ipc::is_supported_core_version(*core_version))
    log::warn("sing-box {} is outside the supported lines {}", *core_version, ipc::supported_core_lines);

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
