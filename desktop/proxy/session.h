// Where one core listens. A TUN connection keeps this in session.json, since its core outlives a crash.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::proxy {

struct Session {
  std::uint16_t api_port = 0;
  /// Plain in memory, protected in the file.
  std::string api_secret;
  std::uint16_t mixed_port = 0;

  CoreApiEndpoint endpoint() const { return {api_secret, api_port}; }

  static constexpr auto record() {
    return Record{"Session", required("api_port", &Session::api_port),
                  required("api_secret", &Session::api_secret), required("mixed_port", &Session::mixed_port)};
  }
};

/// The first of 64 ports from `start` that can be bound; `start` itself when none can.
std::uint16_t find_free_port(std::uint16_t start);

/// Free ports, as near to the wanted one as may be, and a fresh secret.
Session new_session(std::uint16_t wanted_mixed_port);

void write_session(const fs::path& data_dir, Session session);
std::optional<Session> read_session(const fs::path& data_dir);
void remove_session(const fs::path& data_dir);

}  // namespace zelvik::proxy
