#include "desktop/account/url.h"

#include <curl/curl.h>

#include "base/owned.h"
#include "base/text.h"

namespace zelvik::account {
namespace {

std::string part_of(CURLU* handle, CURLUPart part) {
  char* text = nullptr;
  curl_url_get(handle, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0);
  const Owned<char*, curl_free> owner{text};
  return text ? text : "";
}

}  // namespace

Url::Url(Curl_URL* handle) : handle_{handle, curl_url_cleanup} {
  if (!handle) throw std::bad_alloc{};
}

std::optional<Url> Url::read_into(Curl_URL* handle, const std::string& text) {
  Url url{handle};
  // Spaces and Chinese in a path are escaped, as a browser does; existing escapes stay.
  constexpr unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;
  const bool whole = text.find('\0') == text.npos;
  if (!whole || curl_url_set(handle, CURLUPART_URL, text.c_str(), flags) != CURLUE_OK) return std::nullopt;
  return url;
}

std::optional<Url> Url::parse(const std::string& text) { return read_into(curl_url(), text); }

std::optional<Url> Url::resolve(const std::string& location) const {
  return read_into(curl_url_dup(handle()), location);
}

std::string Url::text() const { return part_of(handle(), CURLUPART_URL); }
std::string Url::scheme() const { return part_of(handle(), CURLUPART_SCHEME); }
std::string Url::host() const { return part_of(handle(), CURLUPART_HOST); }
std::string Url::port() const { return part_of(handle(), CURLUPART_PORT); }

std::string Url::target() const {
  const std::string query = part_of(handle(), CURLUPART_QUERY);
  return part_of(handle(), CURLUPART_PATH) + (query.empty() ? "" : "?" + query);
}

bool Url::is_loopback() const {
  const std::string name = host();
  return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

bool Url::has_origin_of(const Url& other) const {
  return scheme() == other.scheme() && equals_ignoring_ascii_case(host(), other.host()) &&
         port() == other.port();
}

}  // namespace zelvik::account
