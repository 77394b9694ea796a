// Where a subsystem sends its events for the front end.
#pragma once

#include <optional>
#include <string_view>

#include "base/record.h"

namespace zelvik::webshell {

/// Any thread may emit; emitting never waits and never fails. Events keep their order.
class EventSink {
 public:
  virtual ~EventSink() = default;

  /// To every window. The payload is anything that `encode` takes.
  template <class Payload = OrderedJson>
  void emit(std::string_view event, const Payload& payload = {}) {
    deliver(std::nullopt, event, encode(payload));
  }

  template <class Payload = OrderedJson>
  void emit_to(std::string_view window, std::string_view event, const Payload& payload = {}) {
    deliver(window, event, encode(payload));
  }

 private:
  virtual void deliver(std::optional<std::string_view> window, std::string_view event,
                       const OrderedJson& payload) = 0;
};

}  // namespace zelvik::webshell
