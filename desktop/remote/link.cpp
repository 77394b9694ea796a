// The only file that includes Beast, which is slow to compile: keep its other includes few.
#include "desktop/remote/link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <thread>

#include "base/channel.h"
#include "base/error.h"
#include "base/guarded.h"
#include "desktop/account/tls.h"
#include "desktop/remote/link_target.h"
#include "product.h"

namespace zelvik::remote {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;
using TlsSocket = asio::ssl::stream<tcp::socket>;

constexpr char opening_timed_out[] = "连中继超时";
constexpr char tls_failed[] = "和中继的加密连接没有建立起来";
constexpr char connection_lost[] = "和中继的连接断了";
constexpr std::size_t write_buffer_bytes = 256 * 1024;
/// Counted for each queued message, so that a great many tiny ones reach the limit too.
constexpr std::size_t message_overhead_bytes = 64;

Instant now() { return std::chrono::steady_clock::now(); }

/// `step` says in words which step of the opening failed; the library's text is its cause.
void check_opening(error_code error, const char* step) {
  if (error) throw Error{step, Error{error.message()}};
}

/// A look-up cannot be cancelled, so it runs on a thread that nobody has to wait for.
tcp::resolver::results_type resolve(const LinkTarget& target, Duration limit, std::stop_token stop) {
  // Shared with the thread, so a look-up that ends after the caller has given up still has a
  // channel to send into.
  const auto answers = std::make_shared<Channel<std::pair<error_code, tcp::resolver::results_type>>>();
  std::thread{[answers, host = target.host, port = target.port] {
    attempt([&] {
      asio::io_context io;
      error_code error;
      auto addresses = tcp::resolver{io}.resolve(host, port, error);
      answers->send({error, std::move(addresses)});
    });
  }}.detach();
  const auto answer = answers->receive_for(limit, stop);
  if (!answer) fail(opening_timed_out);
  check_opening(answer->first, "找不到中继的地址");
  return answer->second;
}

asio::ssl::context client_tls() {
  asio::ssl::context context{asio::ssl::context::tls_client};
  account::configure_tls_client(context.native_handle());
  return context;
}

void expect_host(SSL* connection, const std::string& host) {
  // The call succeeds only for a literal IP address, so it also decides the case. An address is
  // matched against the certificate's IP entries and sends no server name, which TLS allows for
  // DNS names only.
  const bool is_address = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(connection), host.c_str()) == 1;
  const bool named = is_address || (SSL_set1_host(connection, host.c_str()) == 1 &&
                                    SSL_set_tlsext_host_name(connection, host.c_str()) == 1);
  if (!named) throw Error{tls_failed, Error{"the host cannot be checked against a certificate"}};
}

Error farewell_of(const websocket::close_reason& close) {
  constexpr char closed[] = "中继断开了连接";
  if (close.code == websocket::close_code::none) return Error{closed};
  return Error{closed, Error{fmt::format("{} {}", close.code, close.reason.c_str())}};
}

/// All reading and writing happens on the thread that waits in `open` or `receive`.
template <class Socket>
class WebSocketLink final : public Link {
 public:
  // `tls` is empty for a plain socket and holds the one TLS context otherwise.
  explicit WebSocketLink(const LinkLimits& limits, auto&... tls) : limits_{limits}, stream_{io_, tls...} {}

  ~WebSocketLink() override {
    // Operations that are under way use the members, and must see the socket close first.
    error_code ignored;
    tcp_socket().cancel(ignored);  // Under Wine a close alone leaves a half-sent write pending.
    tcp_socket().close(ignored);
    // Runs the handlers of the cancelled operations now, while the members that they capture
    // through `this` still exist. A context that has stopped would run nothing without the
    // restart.
    io_.restart();
    attempt([&] { io_.run(); });
  }

  void open(const LinkTarget& target, const LinkRequest& request, std::stop_token stop) {
    // Set once for the whole opening: with the default 20 s, a look-up that takes 5 s leaves 15 s
    // for connecting, TLS and the upgrade together.
    deadline_ = now() + limits_.opening;
    asio::async_connect(tcp_socket(), resolve(target, limits_.opening, stop), completion());
    check_opening(await(opening_timed_out, stop), "中继没有应答");
    error_code ignored;
    tcp_socket().set_option(tcp::no_delay{true}, ignored);

    if constexpr (std::is_same_v<Socket, TlsSocket>) {
      // Must come before the handshake, which is where the certificate is compared with the
      // expected host.
      expect_host(stream_.next_layer().native_handle(), target.host);
      stream_.next_layer().async_handshake(TlsSocket::client, completion());
      check_opening(await(opening_timed_out, stop), tls_failed);
    }

    configure(request);
    stream_.async_handshake(response_, target.authority, target.path, completion());
    const error_code error = await(opening_timed_out, stop);
    // The relay answered with ordinary HTTP instead of switching protocols, so its status is there
    // to report.
    if (error == websocket::error::upgrade_declined)
      fail("中继拒绝了连接（HTTP {}）", response_.result_int());
    check_opening(error, "中继没有接受连接");
  }

  bool send(std::string text) override {
    const auto queue = queue_.lock();
    if (queue->overflowed) return false;
    queue->bytes += text.size() + message_overhead_bytes;
    // Once set, this stays set, and the link ends at the next check in `await`. With a limit of
    // 1000 bytes, a text of 936 just fits into an empty queue, since 936 + 64 = 1000; one of 937
    // overflows it.
    queue->overflowed = queue->bytes > limits_.queued_bytes;
    queue->texts.push_back(std::move(text));
    // A queue that already held texts needs no wake: either an earlier one is still pending, or
    // the end of the current write brings the loop back to `write_next`.
    if (queue->texts.size() == 1 || queue->overflowed) wake();
    return !queue->overflowed;
  }

  std::string receive(std::stop_token stop) override {
    do {
      // Reading appends to the buffer, so the previous message has to go first.
      incoming_.clear();
      deadline_ = now() + limits_.silence;
      stream_.async_read(incoming_, completion());
      const error_code error = await("中继好久没有回应，重新连接", stop);
      if (error == asio::error::eof || error == asio::ssl::error::stream_truncated)
        throw Error{connection_lost};
      if (error) throw Error{connection_lost, Error{error.message()}};
    } while (!stream_.got_text());
    return {static_cast<const char*>(incoming_.data().data()), incoming_.size()};
  }

 private:
  struct Queue {
    std::deque<std::string> texts;
    std::size_t bytes = 0;
    bool overflowed = false;
  };

  tcp::socket& tcp_socket() { return boost::beast::get_lowest_layer(stream_); }

  void configure(const LinkRequest& request) {
    // The stream keeps this function, so it holds its own copy of the request.
    stream_.set_option(websocket::stream_base::decorator([request](websocket::request_type& upgrade) {
      upgrade.set("Authorization", "Bearer " + request.token);
      upgrade.set("X-Device", request.desktop_id);
      upgrade.set("User-Agent", fmt::format("Zelvik/{}", product::version));
    }));
    stream_.read_message_max(limits_.message_bytes);
    stream_.write_buffer_bytes(write_buffer_bytes);
    // Sends each message as one frame instead of splitting it at the write buffer's size.
    stream_.auto_fragment(false);
    // Called while a read is under way. Pings and pongs also count as signs of life, so an idle
    // relay that keeps pinging does not run into the silence limit. A close frame leaves its
    // reason in `ending_`, which `await` throws in preference to the read's own error.
    stream_.control_callback([this](websocket::frame_type kind, auto) {
      deadline_ = now() + limits_.silence;
      if (kind == websocket::frame_type::close) ending_ = farewell_of(stream_.reason());
    });
  }

  auto completion() {
    // Clears the previous result before the next operation starts; otherwise `await` would return
    // the old one at once. There is one outcome, so only one such operation may be under way.
    // Writes have their own handler.
    outcome_.reset();
    return [this](error_code error, auto&&...) { outcome_ = error; };
  }

  void wake() {
    // The empty handler only makes `run_one_until` return, so that the loop in `await` looks at
    // the stop request and the queue again. Posting is allowed from any thread.
    asio::post(io_, [] {});
  }

  /// Runs the connection until the operation that was given `completion()` ends.
  error_code await(const char* timeout_text, std::stop_token stop) {
    const std::stop_callback on_stop{stop, [this] { wake(); }};
    // Each round checks the limits, starts a write if possible and runs at most one handler. The
    // checks are repeated because handlers move both deadlines and other threads fill the queue.
    while (!outcome_) {
      if (stop.stop_requested()) throw Error{connection_lost};
      if (now() >= deadline_) throw Error{timeout_text};
      if (now() >= write_deadline_ || queue_.lock()->overflowed) fail("和中继的连接断了：中继不再接收数据");
      write_next();
      // A context that ran out of work stays stopped, and `run_one_until` would then return
      // immediately without running anything.
      if (io_.stopped()) io_.restart();
      // Wakes at the nearer limit: with the defaults, a read begun at 0 s may wait until 70 s, but
      // a write begun at 5 s must end by 65 s.
      io_.run_one_until(std::min(deadline_, write_deadline_));
      if (ending_) throw *ending_;
    }
    return *outcome_;
  }

  void write_next() {
    const auto queue = queue_.lock();
    // Beast permits one write at a time, and a finite write deadline marks it. The queue is empty
    // during the opening, because callers get the link only after `open` returns.
    if (write_deadline_ != Instant::max() || queue->texts.empty()) return;
    // The write refers to these bytes until its handler runs, so they live in a member and not in
    // a local variable.
    outgoing_ = std::move(queue->texts.front());
    queue->texts.pop_front();
    queue->bytes -= outgoing_.size() + message_overhead_bytes;
    write_deadline_ = now() + limits_.stall;
    stream_.async_write(asio::buffer(outgoing_), [this](error_code error, std::size_t) {
      write_deadline_ = Instant::max();
      if (error) ending_ = Error{connection_lost, Error{error.message()}};
    });
  }

  const LinkLimits limits_;
  // Declared before the stream, so it is destroyed after it; the stream's socket needs its context
  // to the end.
  asio::io_context io_;
  // `false` leaves out support for compressed messages.
  websocket::stream<Socket, false> stream_;
  websocket::response_type response_;
  boost::beast::flat_buffer incoming_;
  std::string outgoing_;
  Guarded<Queue> queue_;

  std::optional<error_code> outcome_;
  std::optional<Error> ending_;
  Instant deadline_;
  /// The largest instant while no write is under way.
  Instant write_deadline_ = Instant::max();
};

}  // namespace

std::shared_ptr<Link> open_link(const LinkRequest& request, std::stop_token stop) {
  const LinkTarget target = link_target(request);
  // If `open` throws, the link is destroyed on the way out, which closes its socket.
  const auto opened = [&](auto link) {
    link->open(target, request, stop);
    return link;
  };
  if (!target.secure) return opened(std::make_shared<WebSocketLink<tcp::socket>>(request.limits));
  account::install_tls_provider();
  asio::ssl::context tls = client_tls();  // The connection keeps OpenSSL's context alive by itself.
  return opened(std::make_shared<WebSocketLink<TlsSocket>>(request.limits, tls));
}

}  // namespace zelvik::remote
