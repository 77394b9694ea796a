// How a stand-in inside Wine talks to the test outside: JSON lines over a loopback connection.
#pragma once

#include <winsock2.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/windows/win32.h"

namespace zelvik::stand_in {

using nlohmann::json;
using platform::narrow;
using platform::widen;

// Any thread may send, but only one may receive, since `pending_` has no lock.
class TestLine {
 public:
  /// The variable holds the test's port.
  explicit TestLine(const char* variable) {
    WSADATA version;
    WSAStartup(MAKEWORD(2, 2), &version);
    // A child process that inherited the socket would hold the connection open after this process
    // ends, and the test would not see the hang-up.
    socket_ =
        WSASocketW(AF_INET, SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    const char* port = std::getenv(variable);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port ? std::atoi(port) : 0));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Without the variable the port is 0, the connection fails and the process stops here.
    if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    const BOOL on = TRUE;
    // Short lines go out at once instead of waiting to be joined with later ones.
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  }

  void send(const json& message) {
    const std::string line = message.dump() + "\n";
    // Keeps lines from different threads from mixing.
    std::scoped_lock lock{sending_};
    ::send(socket_, line.data(), static_cast<int>(line.size()), 0);
  }

  /// Nothing once the test has hung up.
  std::optional<json> receive() {
    // A chunk may end inside a line or hold several, so whatever follows the first line break
    // waits for the next call.
    while (pending_.find('\n') == std::string::npos) {
      char chunk[65536];
      const int count = recv(socket_, chunk, sizeof chunk, 0);
      if (count <= 0) return std::nullopt;
      pending_.append(chunk, count);
    }
    const size_t end = pending_.find('\n');
    json message = json::parse(pending_.substr(0, end));
    pending_.erase(0, end + 1);
    return message;
  }

 private:
  SOCKET socket_;
  std::mutex sending_;
  std::string pending_;
};

}  // namespace zelvik::stand_in
