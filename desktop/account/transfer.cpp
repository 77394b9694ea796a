/*
 * Drives one HTTP request step by step through a libcurl multi handle that holds a single easy
 * handle. The constructor sets the options; await_head then runs the transfer until the head is
 * complete, and next_piece until some of the body is there. Both go through advance_until, which
 * watches the stop token, the deadline and the end of the transfer. The callbacks run inside
 * advance(), on the caller's thread, and fill the headers, the received bytes and the mark that
 * the request may have been sent, which goes into the errors.
 */
#include "desktop/account/transfer.h"

#include <algorithm>

#include "base/text.h"
#include "desktop/account/tls.h"

namespace zelvik::account {
namespace {

/// What has already arrived is gathered up to this size, so that a fast download comes in few pieces.
constexpr std::size_t gathered_bytes = 256 * 1024;
// Also the whole wait of one round when there is no deadline.
constexpr Duration longest_poll = 1s;

[[noreturn]] void fail_to_start(const char* reason) { throw Error{"初始化 HTTP 客户端失败", Error{reason}}; }

}  // namespace

// libcurl reads the value as a variadic argument of the type that the option expects, so numbers
// must arrive as long or curl_off_t. That is why the callers cast them.
template <class Value>
void Transfer::set(CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(easy_.get(), option, value);
  if (code != CURLE_OK) fail_to_start(curl_easy_strerror(code));
}

// After a redirect an earlier server has already seen the request, so even a failure to connect is
// reported as one after sending.
Transfer::Transfer(const TransportRequest& request, Url url, bool after_redirect)
    : stop_{request.stop}, url_{std::move(url)}, connected_{after_redirect} {
  install_tls_provider();
  multi_.reset(curl_multi_init());
  easy_.reset(curl_easy_init());
  if (!multi_ || !easy_) fail_to_start("out of memory");
  set_connection(request);
  set_message(request);
  set_callbacks();
  const CURLMcode code = curl_multi_add_handle(multi_.get(), easy_.get());
  if (code != CURLM_OK) fail_to_start(curl_multi_strerror(code));
}

// The easy handle must leave the multi handle before either is cleaned up. The members then go in
// reverse order, the header list after both handles.
Transfer::~Transfer() { curl_multi_remove_handle(multi_.get(), easy_.get()); }

void Transfer::set_connection(const TransportRequest& request) {
  set(CURLOPT_CURLU, url_.handle());
  set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_limit.count()));
  set(CURLOPT_TCP_KEEPALIVE, 1L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_QUICK_EXIT, 1L);  // Giving up does not wait for a name lookup that hangs.

  // Empty texts, so that neither is taken from the environment.
  set(CURLOPT_PROXY, request.proxy ? request.proxy->c_str() : "");
  set(CURLOPT_NOPROXY, "");
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  // The roots come from configure_tls_client alone.
  for (const CURLoption roots : {CURLOPT_CAINFO, CURLOPT_CAPATH}) set(roots, nullptr);
}

void Transfer::set_message(const TransportRequest& request) {
  set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  set(CURLOPT_NOBODY, long{request.method == "HEAD"});
  // libcurl does not copy these bytes, so the request's body must stay where it is. The size is
  // given apart, so a body may contain zero bytes. A POST or PUT without a body is sent with an
  // empty one.
  if (request.body || request.method == "POST" || request.method == "PUT") {
    set(CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.body->size() : 0));
  }

  // For libcurl "Name;" sends an empty value, and "Name:" takes away a header of its own.
  for (const auto& [name, value] : request.headers) {
    add_header_line(trim(value).empty() ? name + ";" : name + ": " + value);
  }
  // With a body set this way libcurl would add a form content type of its own; this takes it away
  // unless the caller has named one.
  if (!header_value(request.headers, "Content-Type")) add_header_line("Content-Type:");
  // Otherwise libcurl may announce a larger body first and wait for the server's consent before
  // sending it.
  add_header_line("Expect:");
  set(CURLOPT_HTTPHEADER, header_lines_.get());
}

void Transfer::add_header_line(const std::string& line) {
  // Appending returns the head of the list, which is new only for the first line; afterwards
  // header_lines_ owns it already. On failure the old list is left intact.
  curl_slist* const first = curl_slist_append(header_lines_.get(), line.c_str());
  if (!first) fail_to_start("out of memory");
  if (!header_lines_) header_lines_.reset(first);
}

void Transfer::set_callbacks() {
  // The plus sign makes each lambda a plain function pointer, as a variadic C function needs. An
  // exception must not pass through libcurl, so attempt turns it into an error result.
  const auto on_tls = +[](CURL*, void* context, void*) {
    const bool configured = attempt([&] { configure_tls_client(static_cast<ssl_ctx_st*>(context)); });
    return configured ? CURLE_OK : CURLE_SSL_CONNECT_ERROR;
  };
  // Called when the connection is ready, just before the request goes out. Any failure from here
  // on counts as one after sending.
  const auto on_connected = +[](Transfer* self, char*, char*, int, int) {
    self->connected_ = true;
    return CURL_PREREQFUNC_OK;
  };
  const auto on_header = +[](char* bytes, std::size_t, std::size_t count, Transfer* self) {
    // Returning a number other than count makes libcurl abort the transfer.
    return attempt([&] { self->take_header_line({bytes, count}); }) ? count : 0;
  };
  const auto on_body = +[](char* bytes, std::size_t, std::size_t count, Transfer* self) {
    return attempt([&] { self->received_.append(bytes, count); }) ? count : 0;
  };
  set(CURLOPT_ERRORBUFFER, error_text_.data());
  set(CURLOPT_SSL_CTX_FUNCTION, on_tls);
  set(CURLOPT_PREREQFUNCTION, on_connected);
  set(CURLOPT_HEADERFUNCTION, on_header);
  set(CURLOPT_WRITEFUNCTION, on_body);
  for (const CURLoption data : {CURLOPT_PREREQDATA, CURLOPT_HEADERDATA, CURLOPT_WRITEDATA}) set(data, this);
}

// libcurl hands over one whole line at a time. The status is stored only at the blank line that
// ends a head, so a status other than 0 means that headers_ is complete.
void Transfer::take_header_line(std::string_view line) {
  if (status_ != 0) return;  // A trailer.
  // A status line can contain a colon in its reason text, so it is kept out by its beginning.
  if (const std::size_t colon = line.find(':'); colon != line.npos && !line.starts_with("HTTP/")) {
    headers_.emplace_back(to_lower_ascii(line.substr(0, colon)), trim(line.substr(colon + 1)));
  } else if (trim_end(line, "\r\n").empty()) {
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    const bool interim = status < 200;
    // An interim answer such as 103 has a head of its own; its headers are dropped, and the final
    // head follows.
    if (interim) return headers_.clear();
    status_ = static_cast<int>(status);
  }
}

void Transfer::await_head(std::optional<Instant> deadline) {
  advance_until([&] { return status_ != 0; }, deadline);
  if (status_ == 0) throw TransportError{"connection closed before the answer", TransportFault::reset, true};
}

// An empty piece means that the body has ended. The view points into handed_out_ and holds only
// until the next call.
std::string_view Transfer::next_piece(std::optional<Instant> deadline) {
  advance_until([&] { return !received_.empty(); }, deadline);
  // Goes on without waiting while each round brings more. If 16 KB grow to 32 KB and the next
  // round adds nothing, the piece is 32 KB. The last round may exceed the limit a little.
  for (std::size_t before = 0; !result_ && before < received_.size() && received_.size() < gathered_bytes;) {
    before = received_.size();
    advance();
  }
  handed_out_.swap(received_);
  received_.clear();
  return handed_out_;
}

void Transfer::advance() {
  int count = 0;
  const CURLMcode code = curl_multi_perform(multi_.get(), &count);
  if (code != CURLM_OK) throw TransportError{curl_multi_strerror(code), TransportFault::other, connected_};
  if (const CURLMsg* ending = curl_multi_info_read(multi_.get(), &count)) result_ = ending->data.result;
}

void Transfer::advance_until(const std::function<bool()>& ready, std::optional<Instant> deadline) {
  // curl_multi_wakeup may be called from another thread. If it comes just before the poll, that
  // poll returns at once, so the stop is not missed.
  const std::stop_callback wake{stop_, [&] { curl_multi_wakeup(multi_.get()); }};
  while (!ready() && !result_) {
    if (stop_.stop_requested()) throw TransportError{"cancelled", TransportFault::cancelled, connected_};
    // Rounded up, so that 0.4 ms left count as 1 ms and not as expired.
    const Duration left = deadline ? ceil<Duration>(*deadline - system_clock().now()) : longest_poll;
    if (left <= 0ms) throw TransportError{"operation timed out", TransportFault::timeout, connected_};
    advance();
    // Checked again after the step, since polling now could wait for data that is not needed.
    if (ready() || result_) break;
    curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(std::min(left, longest_poll).count()),
                    nullptr);
  }
  // What arrived before a failure is handed out first.
  if (ready() || result_ == CURLE_OK) return;
  // libcurl does not fill the buffer for every error. The loop ended without ready, so result_ has
  // a value here.
  const char* text = error_text_[0] ? error_text_.data() : curl_easy_strerror(*result_);
  throw TransportError{to_utf8_lossy(trim(text)), fault_of(*result_), connected_};
}

TransportFault Transfer::fault_of(CURLcode code) const {
  switch (code) {
    // The only time limit given to libcurl is the one for connecting; the deadline is kept by
    // advance_until and reported as timeout.
    case CURLE_OPERATION_TIMEDOUT: return TransportFault::connect_timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return TransportFault::name_not_found;
    case CURLE_PEER_FAILED_VERIFICATION: return TransportFault::tls;
    case CURLE_SSL_CONNECT_ERROR:
      // A handshake that the network cuts short is told apart only by its description.
      return contains(to_lower_ascii(error_text_.data()), "reset") ? TransportFault::reset
                                                                   : TransportFault::tls;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return TransportFault::reset;
    default: return TransportFault::other;
  }
}

}  // namespace zelvik::account
