// One WebSocket connection to the relay. It goes there directly, never through a proxy.
#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "base/clock.h"

namespace zelvik::remote {

class Link {
 public:
  virtual ~Link() = default;

  /// Queues a text message, from any thread and without waiting. False when the link takes no more.
  virtual bool send(std::string text) = 0;
  /// Waits for the next text message, and meanwhile writes what is queued. Fails with the reason
  /// when the connection ends, or a stop is requested.
  virtual std::string receive(std::stop_token stop) = 0;
};

/// The relay is not trusted to answer, to read, or to keep its messages small.
struct LinkLimits {
  Duration opening = 20s;
  Duration silence = 70s;
  /// For writing one message.
  Duration stall = 60s;
  std::size_t queued_bytes = 256 * 1024 * 1024;
  std::size_t message_bytes = 16 * 1024 * 1024;
};

struct LinkRequest {
  /// wss://, or ws:// on this machine.
  std::string address;
  std::string token;
  std::string desktop_id;
  LinkLimits limits;
};

std::shared_ptr<Link> open_link(const LinkRequest& request, std::stop_token stop);

}  // namespace zelvik::remote
