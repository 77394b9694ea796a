/*
 * Proxies one client connection to its target. serve_mixed looks at the first byte to choose
 * between the SOCKS5 and the HTTP handshake, each of which returns a Target. The router then
 * applies its rules to the host and lists the connection, and two pumps copy bytes, one for each
 * direction, until both have ended. Bytes that were read too early go back with unread, so the
 * next reader finds them in place.
 */
#include <thread>

#include "base/error.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "tests/stand-ins/core/inbounds.h"

namespace zelvik::stand_in {
namespace {

using namespace std::string_view_literals;

constexpr char socks_version = 5;
constexpr int socks_ipv4 = 1;
constexpr int socks_domain = 3;

struct Target {
  std::string host;
  std::string port;
};

// The cast keeps bytes from 0x80 up positive: 0xC8 is 200, not -56, which matters for lengths,
// octets and ports.
int read_byte(Socket& socket) { return static_cast<unsigned char>(socket.read(1)[0]); }

std::string read_socks_host(Socket& client) {
  const int kind = read_byte(client);
  // A domain comes as one byte of length and then that many characters.
  if (kind == socks_domain) return client.read(read_byte(client));
  if (kind != socks_ipv4) fail("unsupported address type");
  std::vector<std::string> octets(4);
  for (std::string& octet : octets) octet = std::to_string(read_byte(client));
  return join(octets, ".");
}

Target accept_socks(Socket& client) {
  client.read(1);
  // Skips the client's list of authentication methods, which begins with its length.
  client.read(read_byte(client));
  // The sv suffix matters: as a plain C string this would end at its zero byte.
  client.write("\5\0"sv);  // No authentication.
  if (client.read(3) != "\5\1\0"sv) fail("unsupported command");
  const std::string host = read_socks_host(client);
  // A statement of its own, since C++ does not fix which operand of + is evaluated first. The
  // bytes 1 and 187 make port 443.
  const int high = read_byte(client);
  const int port = high * 256 + read_byte(client);
  // Sent before the target is dialled, because the client speaks only after it and the dialling
  // waits for that.
  client.write("\5\0\0\1\0\0\0\0\0\0"sv);  // Granted.
  return {host, std::to_string(port)};
}

Target target_of(std::string_view authority) {
  const auto parts = split(authority, ':');
  return {std::string{parts[0]}, std::string{parts.size() > 1 ? parts[1] : "80"}};
}

/// A plain request is put back in the form that its server expects, as the first bytes to pass on.
Target accept_http(Socket& client) {
  RequestHead head = read_request_head(client);
  if (head.method == "CONNECT") {
    client.write("HTTP/1.1 200 Connection established\r\n\r\n");
    return target_of(head.target);
  }
  const std::string address = head.target.substr("http://"sv.size());
  const std::size_t path = address.find('/');
  // Only this first request is rewritten; a second one on a kept connection would reach the server
  // in its proxy form.
  head.headers["connection"] = "close";
  head.headers.erase("proxy-connection");
  std::string request = fmt::format("{} {} HTTP/1.1\r\n", head.method, address.substr(path));
  for (const auto& [name, value] : head.headers) request += fmt::format("{}: {}\r\n", name, value);
  client.unread(request + "\r\n");
  return target_of(address.substr(0, path));
}

// Ends at an empty read or at an error, which attempt holds back; either way the other side is
// then shut down, so the end is passed on.
void pump(Socket& from, Socket& to, std::atomic<std::uint64_t>& counter) {
  attempt([&] {
    for (std::string bytes; !(bytes = from.read_some()).empty(); to.write(bytes)) counter += bytes.size();
  });
  to.shut_down();
}

}  // namespace

void serve_mixed(Router& router, Socket& client) {
  const std::string greeting = client.read(1);
  client.unread(greeting);
  const Target target = greeting[0] == socks_version ? accept_socks(client) : accept_http(client);
  log_line(fmt::format("inbound/mixed[mixed-in]: inbound connection to {}:{}", target.host, target.port));
  const auto connection = router.open(target.host);
  if (!connection) return;
  // Declared before the server and the upload thread, so it runs after both are gone, and also
  // when dialling fails.
  const ScopeExit unlist{[&] { router.close(*connection); }};

  // The target is dialled only once the client speaks, so a silent tunnel needs no network.
  client.unread(client.read(1));
  Socket server = Socket::dial(target.host, target.port);
  // The thread uses `server` by reference. Declared after it, the jthread is joined before the
  // socket is destroyed.
  const std::jthread upload{[&] { pump(client, server, router.uploaded); }};
  pump(server, client, router.downloaded);
}

}  // namespace zelvik::stand_in
