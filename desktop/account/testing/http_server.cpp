/*
 * Accepts connections on a loopback port and answers one request on each, in the way that the
 * handler's reply asks for. One task accepts; every connection then gets a task of its own, which
 * reads the request, records it, calls the handler and writes the reply or withholds it. With TLS,
 * the context receives its certificate before the accepting task starts. A connection is never
 * used twice: its socket closes when its task ends, and that is what finishes a reply that is
 * dropped, cut short or sent without a length.
 */
#include "desktop/account/testing/http_server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <span>

#include "base/crypto.h"
#include "base/guarded.h"
#include "base/owned.h"
#include "base/tasks.h"
#include "base/text.h"
#include "desktop/account/tls.h"

namespace zelvik::account {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Port 0 lets the system choose a free port, so several servers can run at once; the chosen one is
// read back with local_endpoint().
const tcp::endpoint any_loopback_port{asio::ip::address_v4::loopback(), 0};

/// Gives the context a fresh self-signed certificate for 127.0.0.1.
void give_identity(asio::ssl::context& tls, bool trusted) {
  const Owned<EVP_PKEY*, EVP_PKEY_free> key{EVP_EC_gen("P-256")};
  const Owned<X509*, X509_free> owner{X509_new()};
  const Owned<X509_EXTENSION*, X509_EXTENSION_free> address{
      X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1")};
  X509* const certificate = owner.get();
  X509_NAME* const name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(unique_name(1).c_str()), -1, -1, 0);
  X509_set_version(certificate, X509_VERSION_3);
  // Issuer and subject are the same name, and the certificate is signed with its own key, so it
  // can act as its own root once it is in a store.
  X509_set_issuer_name(certificate, name);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key.get());
  // A client that expects an IP address looks for it among the subject's alternative names, so the
  // address has to stand here.
  X509_add_ext(certificate, address.get(), -1);
  // The signature covers every field set above, so signing comes last.
  X509_sign(certificate, key.get(), EVP_sha256());

  SSL_CTX_use_certificate(tls.native_handle(), certificate);
  SSL_CTX_use_PrivateKey(tls.native_handle(), key.get());
  // The store is shared by the process and takes its own reference, so the certificate stays
  // trusted after this function has released it.
  if (trusted) X509_STORE_add_cert(trusted_roots(), certificate);
}

SeenRequest read_request(auto& stream) {
  std::string bytes;
  // read_until may read past the blank line and returns only the size of the head; what lies
  // beyond is the start of the body.
  const std::size_t head_size = asio::read_until(stream, asio::dynamic_buffer(bytes), "\r\n\r\n");
  const std::string head = bytes.substr(0, head_size);
  const std::vector<std::string_view> lines = split_lines(trim_end(head));
  const std::vector<std::string_view> words = split(lines.at(0), ' ');

  SeenRequest request{.method = std::string{words.at(0)},
                      .target = std::string{words.at(1)},
                      .body = bytes.substr(head_size)};
  for (const std::string_view line : std::span{lines}.subspan(1)) {
    const std::size_t colon = line.find(':');
    request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
  }
  const std::size_t size = std::stoul(request.header("Content-Length").value_or("0"));
  // Only the rest is read: with a Content-Length of 10 and 4 bytes that came along with the head,
  // 6 are still awaited.
  asio::read(stream, asio::dynamic_buffer(request.body), asio::transfer_exactly(size - request.body.size()));
  return request;
}

std::string bytes_of(const TestReply& reply) {
  // A body of 5 bytes is announced as 6 when it is cut short or stalled, so the client keeps
  // waiting for a byte that does not come. An unannounced reply leaves this number out.
  const std::size_t promised = reply.body.size() + (reply.delivery == Delivery::whole ? 0 : 1);
  std::string head =
      reply.delivery == Delivery::unannounced
          ? fmt::format("HTTP/1.1 {} Status\r\nConnection: close\r\n", reply.status)
          : fmt::format("HTTP/1.1 {} Status\r\nContent-Length: {}\r\n", reply.status, promised);
  for (const auto& [name, value] : reply.headers) head += fmt::format("{}: {}\r\n", name, value);
  return head + "\r\n" + reply.body;
}

TestHttpServer::Handler in_turn(std::vector<TestReply> replies) {
  // The counter is atomic because connections are served at the same time, and it sits behind a
  // pointer so that copies of the handler share it. With two replies, the requests receive numbers
  // 0, 1, 1, 1 and so on.
  return [replies = std::move(replies), next = std::make_shared<std::atomic_size_t>()](const SeenRequest&) {
    return replies.at(std::min((*next)++, replies.size() - 1));
  };
}

}  // namespace

struct TestHttpServer::Running {
  Running(Handler handler, Security security) : handler{std::move(handler)}, security{security} {
    if (security != Security::plain) give_identity(tls, security == Security::trusted_tls);
    tasks.spawn("test server", [this](std::stop_token stop) { accept_until(stop); });
  }

  void accept_until(std::stop_token stop) {
    // A blocking accept ends only when somebody connects.
    const std::stop_callback wake{stop, [this] { tcp::socket{io}.connect(address); }};
    // A stop that comes between this test and the accept is not lost, since the callback's
    // connection waits in the listening queue. It is accepted like any other, and the loop then
    // sees the stop.
    while (!stop.stop_requested()) {
      // A socket can only be moved; behind a shared pointer it can be captured by a lambda that
      // may be copied.
      const auto socket = std::make_shared<tcp::socket>(acceptor.accept());
      tasks.spawn("test connection", [this, socket](std::stop_token stop) {
        attempt([&] { serve(std::move(*socket), stop); });  // Clients hang up on purpose.
      });
    }
  }

  void serve(tcp::socket socket, std::stop_token stop) {
    if (security == Security::plain) return answer(socket, stop);
    asio::ssl::stream<tcp::socket&> stream{socket, tls};
    stream.handshake(asio::ssl::stream_base::server);
    answer(stream, stop);
  }

  void answer(auto& stream, std::stop_token stop) {
    const SeenRequest request = read_request(stream);
    // Recorded before the handler runs, so a test can find the request even while its reply is
    // withheld.
    requests.lock()->push_back(request);
    const TestReply reply = handler(request);
    const Delivery delivery = reply.delivery;
    if (delivery != Delivery::dropped && delivery != Delivery::silent) {
      asio::write(stream, asio::buffer(bytes_of(reply)));
    }
    // The stream lives as long as this sleep, so the client sees an open connection on which
    // nothing more arrives.
    if (delivery == Delivery::silent || delivery == Delivery::stalled) system_clock().sleep(1h, stop);
  }

  const Handler handler;
  const Security security;
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io, any_loopback_port};
  // The port is known only once the acceptor is bound, so this must be declared after it.
  const tcp::endpoint address = acceptor.local_endpoint();
  Guarded<std::vector<SeenRequest>> requests;
  // Declared last and therefore destroyed first, while the acceptor, the context and the list that
  // the tasks use still exist.
  Tasks tasks;
};

TestHttpServer::TestHttpServer(Handler handler, Security security)
    : running_{std::make_unique<Running>(std::move(handler), security)} {}

TestHttpServer::TestHttpServer(std::vector<TestReply> replies, Security security)
    : TestHttpServer{in_turn(std::move(replies)), security} {}

TestHttpServer::~TestHttpServer() = default;

std::uint16_t TestHttpServer::port() const { return running_->address.port(); }

std::string TestHttpServer::url(std::string_view path) const {
  return fmt::format("{}://127.0.0.1:{}{}", running_->security == Security::plain ? "http" : "https", port(),
                     path);
}

std::vector<SeenRequest> TestHttpServer::requests() const { return running_->requests.get(); }

std::string unreachable_url() {
  // Bound but not listening, and kept, so that no other server can take the port.
  static asio::io_context io;
  static const tcp::socket reserved{io, any_loopback_port};
  return fmt::format("http://127.0.0.1:{}", reserved.local_endpoint().port());
}

}  // namespace zelvik::account
