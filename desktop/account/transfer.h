// One request to one address through libcurl: the only place that drives it. Used by transport.cpp.
#pragma once

#include <curl/curl.h>

#include <array>
#include <functional>

#include "base/owned.h"
#include "desktop/account/transport.h"
#include "desktop/account/url.h"

namespace zelvik::account {

class Transfer {
 public:
  /// `request` has been checked, and outlives the transfer. After a redirect the request counts as sent.
  Transfer(const TransportRequest& request, Url url, bool after_redirect);
  Transfer(const Transfer&) = delete;
  ~Transfer();

  void await_head(std::optional<Instant> deadline);
  int status() const { return status_; }
  const Headers& headers() const { return headers_; }

  std::string_view next_piece(std::optional<Instant> deadline);

 private:
  template <class Value>
  void set(CURLoption option, Value value);
  void set_connection(const TransportRequest& request);
  void set_message(const TransportRequest& request);
  void set_callbacks();
  void add_header_line(const std::string& line);

  void take_header_line(std::string_view line);
  void advance();
  /// Returns when `ready` holds or the transfer has ended well.
  void advance_until(const std::function<bool()>& ready, std::optional<Instant> deadline);
  TransportFault fault_of(CURLcode code) const;

  std::stop_token stop_;
  Url url_;
  std::array<char, CURL_ERROR_SIZE> error_text_{};

  bool connected_;
  int status_ = 0;
  Headers headers_;
  std::string received_;
  std::string handed_out_;
  std::optional<CURLcode> result_;

  // Last, since libcurl refers to the members above until it is cleaned up.
  Owned<curl_slist*, curl_slist_free_all> header_lines_;
  Owned<CURLM*, curl_multi_cleanup> multi_;
  Owned<CURL*, curl_easy_cleanup> easy_;
};

}  // namespace zelvik::account
