// An address as read by the parser that also connects to it, so that what is checked is what is used.
#pragma once

#include <memory>
#include <optional>
#include <string>

struct Curl_URL;

namespace zelvik::account {

class Url {
 public:
  /// Nothing unless the text is an absolute address.
  static std::optional<Url> parse(const std::string& text);
  /// Where a `Location` header, which may be relative, leads from here.
  std::optional<Url> resolve(const std::string& location) const;

  std::string text() const;
  /// In lower case.
  std::string scheme() const;
  /// An IPv6 address keeps its brackets.
  std::string host() const;
  /// The scheme's own when the address names none.
  std::string port() const;
  /// The path with the query, as a request line has them.
  std::string target() const;

  bool is_loopback() const;
  bool has_origin_of(const Url& other) const;

  Curl_URL* handle() const { return handle_.get(); }

 private:
  explicit Url(Curl_URL* handle);
  static std::optional<Url> read_into(Curl_URL* handle, const std::string& text);

  std::shared_ptr<Curl_URL> handle_;
};

}  // namespace zelvik::account
