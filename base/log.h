// The process-wide log. Each program installs one sink; until then records are dropped.
#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>

namespace zelvik::log {

enum class Level { error, warn, info };

using Sink = std::function<void(Level, std::string_view message)>;

/// Replaces the sink. It is called from any thread, one record at a time, and must not log.
void set_sink(Sink sink);
void write(Level level, std::string_view message);

template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::info, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::warn, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace zelvik::log
