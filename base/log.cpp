/*
 * Hands records to one sink, made empty on first use, and holds its lock during the call so that
 * records do not overlap.
 */
#include "base/log.h"

#include "base/guarded.h"

namespace zelvik::log {
namespace {

Guarded<Sink>& installed_sink() {
  static Guarded<Sink> sink;
  return sink;
}

}  // namespace

void set_sink(Sink sink) { installed_sink().set(std::move(sink)); }

void write(Level level, std::string_view message) {
  auto sink = installed_sink().lock();
  if (*sink) (*sink)(level, message);
}

}  // namespace zelvik::log
