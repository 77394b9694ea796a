// Blocking sockets with a thread for each connection, and as much HTTP as the stand-in core reads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelvik::stand_in {

/// One thread may read while another writes. Failures are thrown.
class Socket {
 public:
  struct Native;
  explicit Socket(std::shared_ptr<Native> native) : native_{std::move(native)} {}
  static Socket dial(const std::string& host, const std::string& port);

  /// Empty at the end of the stream.
  std::string read_some();
  std::string read(std::size_t count);
  /// Puts bytes back in front of what is read next.
  void unread(std::string_view bytes) { pending_.insert(0, bytes); }
  void write(std::string_view bytes);
  /// Ends both directions, and wakes a thread that reads.
  void shut_down();

 private:
  std::shared_ptr<Native> native_;
  std::string pending_;
};

/// Binds the loopback port, or fails, and then serves it for as long as the process lives.
void serve(std::uint16_t port, std::function<void(Socket&)> handler);

struct RequestHead {
  std::string method;
  std::string target;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
};

RequestHead read_request_head(Socket& socket);

/// Writes a line to standard error in the core's format.
void log_line(std::string_view text);

}  // namespace zelvik::stand_in
