/*
 * Checks the relay address and the header values, then splits the address into what connecting,
 * the certificate check and the upgrade request need. Unencrypted addresses pass only for a
 * loopback host, and any refusal throws before a connection is tried.
 */
#include "desktop/remote/link_target.h"

#include <algorithm>

#include "base/error.h"
#include "desktop/account/url.h"

namespace zelvik::remote {
namespace {

bool fits_in_header(std::string_view value) {
  // A line break in a value would end its header and begin another. Tabs are allowed.
  return std::ranges::none_of(
      value, [](unsigned char byte) { return (byte < ' ' && byte != '\t') || byte == 0x7F; });
}

}  // namespace

LinkTarget link_target(const LinkRequest& request) {
  constexpr char only_secure[] = "中继地址不对：只允许加密的 wss 地址";
  const std::string& address = request.address;
  if (address.find("://") == address.npos) throw Error{"中继地址不对", Error{"not an absolute address"}};
  const bool secure = address.starts_with("wss://");
  if (!secure && !address.starts_with("ws://")) throw Error{only_secure, Error{address}};

  // A WebSocket address reads like the http address of its opening request.
  const auto url = account::Url::parse("http" + address.substr(2));
  if (!url) throw Error{"中继地址不对", Error{"malformed address"}};
  if (!secure && !url->is_loopback()) throw Error{only_secure, Error{address}};
  if (!fits_in_header(request.token)) fail("token");
  if (!fits_in_header(request.desktop_id)) fail("设备 id");

  const std::string host = url->host();
  const std::string port = url->port();
  return {.secure = secure,
          .host = host.starts_with('[') ? host.substr(1, host.size() - 2) : host,
          .port = port,
          .authority = port == (secure ? "443" : "80") ? host : host + ":" + port,
          .path = url->target()};
}

}  // namespace zelvik::remote
