// A loopback HTTP server for unit tests, on every platform. Link zelvik-account-testing.
#pragma once

#include <functional>

#include "desktop/account/transport.h"

namespace zelvik::account {

struct SeenRequest {
  std::string method;
  /// The path with its query; the whole address when the server is used as a proxy.
  std::string target;
  Headers headers;
  std::string body;

  std::optional<std::string> header(std::string_view name) const { return header_value(headers, name); }
};

enum class Delivery {
  whole,
  /// The connection closes without an answer.
  dropped,
  /// No answer ever comes.
  silent,
  /// The head promises more than the body; then the connection closes, or stays open and silent.
  cut_short,
  stalled,
  /// No length is given: the body ends where the connection closes.
  unannounced,
};

struct TestReply {
  int status = 200;
  std::string body;
  Headers headers;
  Delivery delivery = Delivery::whole;
};

enum class Security {
  plain,
  /// Under a certificate that this process is made to trust.
  trusted_tls,
  untrusted_tls,
};

class TestHttpServer {
 public:
  /// Runs on a thread of the server, one for each request.
  using Handler = std::function<TestReply(const SeenRequest&)>;

  explicit TestHttpServer(Handler handler, Security security = Security::plain);
  /// Gives these replies in turn, and the last one from then on.
  explicit TestHttpServer(std::vector<TestReply> replies, Security security = Security::plain);
  ~TestHttpServer();

  std::uint16_t port() const;
  /// "http://127.0.0.1:<port>" and the path.
  std::string url(std::string_view path = {}) const;
  std::vector<SeenRequest> requests() const;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

/// An address at which nothing listens.
std::string unreachable_url();

}  // namespace zelvik::account
