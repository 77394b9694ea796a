#include "service/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <list>

#include <fmt/ranges.h>

#include "base/crypto.h"
#include "base/log.h"
#include "base/tasks.h"
#include "base/tcp_acceptor.h"
#include "base/text.h"
#include "ipc/core_program.h"
#include "platform/process.h"
#include "product.h"
#include "service/core_files.h"
#include "service/supervisor.h"

namespace zelvik::service {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using ErrorCode = boost::system::error_code;
using ipc::Cmd;
using ipc::Response;

constexpr Duration bind_retry_pause = 5s;
constexpr Duration accept_retry_pause = 200ms;
constexpr Duration farewell_time = 2s;
constexpr std::size_t read_chunk_size = 8192;

/// One client's connection, from its acceptance until it is closed. The handlers that wait on it own it.
struct Visit {
  /// `late` when its reading time ran out while a read was under way.
  enum class Stage { reading, late, working, leaving };

  explicit Visit(asio::io_context& io) : socket{io}, timer{io} {}

  tcp::socket socket;
  asio::steady_timer timer;
  Stage stage = Stage::reading;
  /// Set while the client has not shown the token: its place among the strangers.
  std::optional<std::list<std::weak_ptr<Visit>>::iterator> place;
  std::array<char, ipc::max_opening_size> opening;
  std::size_t opening_size = 0;
  /// A known client's line, and then the answer.
  std::string line;
  /// Only for a known client, or one that is being answered.
  std::unique_ptr<std::array<char, read_chunk_size>> chunk;
};
using VisitPtr = std::shared_ptr<Visit>;

/// Serves every connection on one thread, which waits on all of them at once: a client that has not
/// shown the token costs its socket and a few hundred bytes, and no thread. Only a request with the token
/// goes to a worker, because its work blocks. When every place is taken, the oldest stranger is sent
/// away in the same turn as the next connection is accepted, so a crowd that comes back as soon as it
/// is sent away cannot hold the desktop up: the desktop shows its token as soon as it has connected.
class Server {
 public:
  /// `acceptor` belongs to `io`, on which the connections are served.
  Server(const ServerOptions& options, std::string token, asio::io_context& io, tcp::acceptor& acceptor)
      : options_{options}, token_{std::move(token)}, io_{io}, acceptor_{acceptor}, accept_pause_{io} {
    tasks_.spawn("lease watchdog", [this](std::stop_token stop) {
      while (options_.clock.sleep(ipc::LEASE_CHECK_PERIOD, stop)) supervisor_.stop_core_if_abandoned();
    });
  }

  void run(std::stop_token stop) {
    const std::stop_callback stopping{stop, [this] { io_.stop(); }};
    accept();
    io_.run();
  }

 private:
  void accept() {
    auto visit = std::make_shared<Visit>(io_);
    acceptor_.async_accept(visit->socket, [this, visit](ErrorCode error) {
      if (!error) {
        welcome(visit);
        return accept();
      }
      log::warn("accept error: {} (os error {})", to_utf8_lossy(error.message()), error.value());
      accept_pause_.expires_after(accept_retry_pause);
      accept_pause_.async_wait([this](ErrorCode) { accept(); });
    });
  }

  void welcome(const VisitPtr& visit) {
    visit->place = strangers_.insert(strangers_.end(), visit);
    // A known client's time runs on until its line is in.
    visit->timer.expires_after(options_.request_read_time);
    visit->timer.async_wait([visit](ErrorCode error) {
      if (error || visit->stage != Visit::Stage::reading) return;
      visit->stage = Visit::Stage::late;
      visit->socket.cancel(error);
    });
    read_opening(visit);
    if (++open_ > max_connections) send_oldest_stranger_away();
  }

  void send_oldest_stranger_away() {
    while (!strangers_.empty()) {
      if (const VisitPtr oldest = strangers_.front().lock()) return end(oldest);
      strangers_.pop_front();
    }
  }

  /// Until the opening shows a token, the line or the input ends, or there is no more room.
  void read_opening(const VisitPtr& visit) {
    const std::span<char> room = std::span{visit->opening}.subspan(visit->opening_size);
    visit->socket.async_read_some(asio::buffer(room.data(), room.size()),
                                  [this, visit](ErrorCode error, std::size_t count) {
                                    if (visit->socket.is_open()) opening_read(visit, error, count);
                                  });
  }

  void opening_read(const VisitPtr& visit, ErrorCode error, std::size_t count) {
    if (failed(*visit, error)) return farewell(visit, Response::failure("读取请求超时"));
    visit->opening_size += count;
    const std::string_view head{visit->opening.data(), visit->opening_size};
    const bool ended = count == 0 || contains(head, "\n");
    if (!ended && !ipc::token_at_opening(head) && head.size() < visit->opening.size()) {
      return read_opening(visit);
    }
    if (!shows_the_token(head)) return farewell(visit, Response::failure("token 不匹配"));

    strangers_.erase(*std::exchange(visit->place, std::nullopt));
    visit->line = head.substr(0, head.find('\n'));
    visit->chunk = std::make_unique<std::array<char, read_chunk_size>>();
    if (ended) return work(visit);
    read_rest(visit);
  }

  /// The end of the input is not a failure; running out of time is.
  static bool failed(const Visit& visit, ErrorCode error) {
    return visit.stage == Visit::Stage::late || (error && error != asio::error::eof);
  }

  bool shows_the_token(std::string_view head) const {
    const auto shown = ipc::token_at_opening(head.substr(0, head.find('\n')));
    return shown && equals_in_constant_time(*shown, token_);
  }

  /// For a client that has shown the token: the rest of its line, which is then parsed once.
  void read_rest(const VisitPtr& visit) {
    const std::size_t room = std::min(read_chunk_size, ipc::max_line_size - visit->line.size());
    if (room == 0) return work(visit);
    visit->socket.async_read_some(asio::buffer(visit->chunk->data(), room),
                                  [this, visit](ErrorCode error, std::size_t count) {
                                    if (visit->socket.is_open()) rest_read(visit, error, count);
                                  });
  }

  void rest_read(const VisitPtr& visit, ErrorCode error, std::size_t count) {
    if (failed(*visit, error)) return farewell(visit, Response::failure("读取请求超时"));
    const std::string_view piece{visit->chunk->data(), count};
    visit->line += piece.substr(0, piece.find('\n'));
    if (count == 0 || contains(piece, "\n")) return work(visit);
    read_rest(visit);
  }

  /// The request blocks, so it runs on a worker, and the answer comes back to this thread.
  void work(const VisitPtr& visit) {
    visit->stage = Visit::Stage::working;
    visit->timer.cancel();
    tasks_.spawn("request", [this, visit] {
      Response answer = answer_to(std::exchange(visit->line, {}));
      asio::post(io_, [this, visit, answer = std::move(answer)] { farewell(visit, answer); });
    });
  }

  Response answer_to(const std::string& line) {
    if (!is_utf8(line)) return Response::failure("读取请求超时");
    try {
      ipc::Envelope envelope = with_context("请求格式错误", [&] { return ipc::parse_envelope(trim(line)); });
      return handle_request(std::move(envelope.req));
    } catch (const Error& error) {
      return Response::failure(error.chain());
    } catch (const std::exception& error) {
      return Response::failure(fmt::format("internal: {}", error.what()));
    }
  }

  /// Writes the answer, and reads what the client still sends until it closes: closing with input unread
  /// would reset the connection, and the client could lose the answer.
  void farewell(const VisitPtr& visit, const Response& answer) {
    if (!visit->socket.is_open()) return;
    visit->stage = Visit::Stage::leaving;
    visit->line = compact(encode(answer)) + "\n";
    visit->timer.expires_after(farewell_time);
    visit->timer.async_wait([this, visit](ErrorCode error) {
      if (!error) end(visit);
    });
    asio::async_write(visit->socket, asio::buffer(visit->line), [this, visit](ErrorCode error, std::size_t) {
      if (!visit->socket.is_open()) return;
      if (error) return end(visit);
      visit->socket.shutdown(tcp::socket::shutdown_send, error);
      if (!visit->chunk) visit->chunk = std::make_unique<std::array<char, read_chunk_size>>();
      drain(visit);
    });
  }

  void drain(const VisitPtr& visit) {
    visit->socket.async_read_some(asio::buffer(*visit->chunk), [this, visit](ErrorCode error, std::size_t) {
      if (!visit->socket.is_open()) return;
      if (error) return end(visit);
      drain(visit);
    });
  }

  /// Closes the connection at once. Its handlers still to come find it closed.
  void end(const VisitPtr& visit) {
    if (!visit->socket.is_open()) return;
    if (visit->place) strangers_.erase(*std::exchange(visit->place, std::nullopt));
    ErrorCode ignored;
    visit->socket.close(ignored);
    visit->timer.cancel();
    --open_;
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
  asio::io_context& io_;
  tcp::acceptor& acceptor_;
  asio::steady_timer accept_pause_;
  /// Only the serving thread touches these.
  std::list<std::weak_ptr<Visit>> strangers_;
  int open_ = 0;
  // In this order, every request has ended before the supervisor stops the core for good.
  Supervisor supervisor_{options_.dir, options_.clock};
  Tasks tasks_;
};

std::optional<tcp::acceptor> bind_patiently(asio::io_context& io, const ServerOptions& options,
                                            std::stop_token stop) {
  do {
    try {
      // While the serving thread is busy, the desktop's connection waits in the backlog. One that is full
      // drops it, and the client tries again only a second later, then two, then four.
      return listen_on_loopback(io, options.port, asio::socket_base::max_listen_connections);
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
  asio::io_context io{1};
  auto acceptor = bind_patiently(io, options, stop);
  if (!acceptor) return;
  platform::terminate_processes_of(dir.core_program());
  Server server{options, publish_token(dir), io, *acceptor};

  log::info("listening on 127.0.0.1:{}", options.port);
  server.run(stop);
  log::info("shutting down (signal {})", 0);
}

}  // namespace zelvik::service
