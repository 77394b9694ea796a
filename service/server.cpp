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
#include "platform/system_service.h"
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
/// As many as Linux allows by default.
constexpr int listen_backlog = 4096;

/// Clients that have not proved that they hold the token, oldest first.
struct Visit;
using Strangers = std::list<std::weak_ptr<Visit>>;

/// One client's connection, from its acceptance until it is closed. The handlers that wait on it own it.
struct Visit {
  enum class Stage {
    /// Until its challenge is in.
    arriving,
    /// Answered with the service's proof, until its own is in.
    challenged,
    /// It has proved itself: the rest of its line.
    reading,
    working,
    leaving
  };

  explicit Visit(asio::io_context& io) : socket{io}, timer{io} {}

  bool is_stranger() const { return stage == Stage::arriving || stage == Stage::challenged; }

  tcp::socket socket;
  asio::steady_timer timer;
  Stage stage = Stage::arriving;
  /// Its reading time ran out while a read was under way.
  bool late = false;
  /// A wait for its input is under way.
  bool awaiting = false;
  /// Its place among the strangers, kept while it is told that it has not proved itself.
  std::optional<std::pair<Strangers*, Strangers::iterator>> place;
  std::array<char, ipc::max_opening_size> opening;
  std::size_t opening_size = 0;
  std::array<char, 2 * ipc::challenge_size> desktop_challenge;
  std::array<char, 2 * ipc::challenge_size> service_challenge;
  /// A known client's line, and then the answer.
  std::string line;
  /// Only for a known client, or one that is being answered.
  std::unique_ptr<std::array<char, read_chunk_size>> chunk;
};
using VisitPtr = std::shared_ptr<Visit>;

/// A failure of the listener itself, which accepting again at once would only repeat: no handles or memory
/// left, or no listener. Any other takes only one client's connection with it, as when the client reset it
/// before it was accepted (Wine says "unexpected network error" then), and the next is accepted at once.
bool is_the_listeners(ErrorCode error) {
  namespace failure = asio::error;
  return error == failure::no_descriptors || error == failure::no_buffer_space ||
         error == failure::no_memory || error == failure::bad_descriptor || error == failure::not_socket ||
         error == failure::invalid_argument || error == failure::operation_aborted ||
         error == boost::system::errc::too_many_files_open_in_system;
}

std::string_view text_of(const std::array<char, 2 * ipc::challenge_size>& challenge) {
  return {challenge.data(), challenge.size()};
}

/// Serves every connection on one thread, which waits on all of them at once: a client that has not
/// proved that it holds the token costs its socket and a few hundred bytes, and no thread. Only a request
/// with the proof goes to a worker, because its work blocks. When every place is taken, a stranger is
/// sent away in the same turn as the next connection is accepted: the oldest that has not sent its
/// challenge, else the oldest that has not sent its proof. So a crowd that comes back as soon as it is
/// sent away, or that holds an opening, cannot hold the desktop up: the desktop sends its challenge as
/// soon as it has connected, and its proof as soon as the service has answered.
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
      if (!error) welcome(visit);
      if (!error || !is_the_listeners(error)) return accept();
      log::warn("accept error: {} (os error {})", to_utf8_lossy(error.message()), error.value());
      accept_pause_.expires_after(accept_retry_pause);
      accept_pause_.async_wait([this](ErrorCode) { accept(); });
    });
  }

  void welcome(const VisitPtr& visit) {
    ErrorCode error;
    visit->socket.non_blocking(true, error);
    visit->place = {&arrivals_, arrivals_.insert(arrivals_.end(), visit)};
    ++open_;
    // A known client's time runs on until its line is in.
    visit->timer.expires_after(options_.request_read_time);
    visit->timer.async_wait([this, visit](ErrorCode error) {
      if (error) return;
      if (visit->is_stranger()) return farewell(visit, Response::failure("读取请求超时"));
      if (visit->stage != Visit::Stage::reading) return;
      visit->late = true;
      visit->socket.cancel(error);
    });
    // The desktop's challenge is often in already.
    take_input(visit);
    if (open_ > max_connections) make_room();
  }

  /// Sends one stranger away. What each has sent is taken first, so that none is lost that has just sent
  /// its challenge or proved itself.
  void make_room() {
    for (Strangers* strangers : {&arrivals_, &challenged_}) {
      while (!strangers->empty()) {
        const VisitPtr oldest = strangers->front().lock();
        if (!oldest) {
          strangers->pop_front();
          continue;
        }
        take_input(oldest);
        if (oldest->place && oldest->place->first == strangers &&
            oldest->place->second == strangers->begin()) {
          return end(oldest);
        }
        if (open_ <= max_connections) return;
      }
    }
  }

  /// Whenever a stranger has sent something.
  void await_input(const VisitPtr& visit) {
    if (std::exchange(visit->awaiting, true)) return;
    visit->socket.async_wait(tcp::socket::wait_read, [this, visit](ErrorCode) {
      visit->awaiting = false;
      take_input(visit);
    });
  }

  /// Takes what a stranger has sent, without waiting, and moves it on as far as that goes: to the
  /// answer to its challenge, and to a known client, or to its refusal.
  void take_input(const VisitPtr& visit) {
    while (visit->socket.is_open() && visit->is_stranger()) {
      const std::span<char> room = std::span{visit->opening}.subspan(visit->opening_size);
      ErrorCode error;
      const std::size_t count = visit->socket.read_some(asio::buffer(room.data(), room.size()), error);
      if (error == asio::error::would_block || error == asio::error::try_again) return await_input(visit);
      if (error && error != asio::error::eof) return farewell(visit, Response::failure("读取请求超时"));
      visit->opening_size += count;
      const std::string_view head{visit->opening.data(), visit->opening_size};
      const bool ended = count == 0 || contains(head, "\n");
      const bool full = head.size() == visit->opening.size();
      const std::string_view first_line = head.substr(0, head.find('\n'));

      if (visit->stage == Visit::Stage::arriving) {
        if (!ended && !full) continue;
        const auto challenge = ipc::challenge_in(first_line);
        if (!challenge) return farewell(visit, Response::failure("token 不匹配"));
        answer_challenge(visit, *challenge);
        continue;
      }
      if (!ended && !full && !ipc::string_at_opening(head, "proof")) continue;
      if (!shows_the_proof(*visit, first_line)) return farewell(visit, Response::failure("token 不匹配"));
      return known(visit, first_line, ended);
    }
  }

  /// With the service's proof, and a challenge of its own. The connection is new, so its whole answer goes
  /// out at once.
  void answer_challenge(const VisitPtr& visit, std::string_view challenge) {
    std::ranges::copy(challenge, visit->desktop_challenge.begin());
    std::ranges::copy(ipc::new_challenge(), visit->service_challenge.begin());
    const std::string reply =
        compact(encode(ipc::ServiceProof{
            ipc::proof_of(ipc::Prover::service, token_, challenge, text_of(visit->service_challenge)),
            std::string{text_of(visit->service_challenge)}})) +
        "\n";
    ErrorCode error;
    if (visit->socket.write_some(asio::buffer(reply), error) != reply.size() || error) return end(visit);
    visit->stage = Visit::Stage::challenged;
    visit->opening_size = 0;
    challenged_.splice(challenged_.end(), arrivals_, visit->place->second);
    visit->place->first = &challenged_;
  }

  bool shows_the_proof(const Visit& visit, std::string_view line) const {
    const auto shown = ipc::string_at_opening(line, "proof");
    return shown && equals_in_constant_time(
                        *shown, ipc::proof_of(ipc::Prover::desktop, token_, text_of(visit.desktop_challenge),
                                              text_of(visit.service_challenge)));
  }

  /// The client has proved itself: it leaves the strangers, and has the rest of its line read.
  void known(const VisitPtr& visit, std::string_view first_line, bool ended) {
    forget_place(*visit);
    visit->stage = Visit::Stage::reading;
    visit->line = first_line;
    visit->chunk = std::make_unique<std::array<char, read_chunk_size>>();
    if (ended) return work(visit);
    read_rest(visit);
  }

  void forget_place(Visit& visit) {
    if (const auto place = std::exchange(visit.place, std::nullopt)) place->first->erase(place->second);
  }

  /// The end of the input is not a failure; running out of time is.
  static bool failed(const Visit& visit, ErrorCode error) {
    return visit.late || (error && error != asio::error::eof);
  }

  /// For a client that has proved itself: the rest of its line, which is then parsed once.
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
    forget_place(*visit);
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
  Strangers arrivals_;
  Strangers challenged_;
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
      return listen_on_loopback(io, options.port, listen_backlog);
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
  if (const auto cause = platform::stop_cause()) {
    log::info("shutting down ({})", *cause);
  } else {
    log::info("shutting down");
  }
}

}  // namespace zelvik::service
