/*
 * Chooses the ports and secret of a core and keeps them on disk, protecting the secret on the way
 * out and restoring it on the way in.
 */
#include "desktop/proxy/session.h"

#include "base/crypto.h"
#include "base/tcp.h"
#include "desktop/state/stored_record.h"
#include "platform/secrets.h"

namespace zelvik::proxy {
namespace {

constexpr char session_file[] = "session.json";
constexpr int port_candidates = 64;
constexpr int last_port = 65'535;

}  // namespace

std::uint16_t find_free_port(std::uint16_t start) {
  // The sum is an int and cannot wrap; the exclusive cap keeps the 16-bit counter from wrapping.
  // From 65500 it tries 65500 to 65534.
  for (std::uint16_t port = start; port < std::min(start + port_candidates, last_port); ++port) {
    if (port_is_free(port)) return port;
  }
  return start;
}

Session new_session(std::uint16_t wanted_mixed_port) {
  const std::uint16_t mixed_port = find_free_port(wanted_mixed_port);
  // Starting one higher keeps the two ports apart, even when no candidate is free and the start
  // itself comes back.
  const std::uint16_t api_port = find_free_port(mixed_port < last_port ? mixed_port + 1 : DEFAULT_MIXED_PORT);
  return {.api_port = api_port, .api_secret = unique_name(2), .mixed_port = mixed_port};
}

void write_session(const fs::path& data_dir, Session session) {
  // `session` is a copy, so the caller's secret stays plain.
  session.api_secret = platform::protect_secret(session.api_secret);
  store_record(data_dir / session_file, session);
}

std::optional<Session> read_session(const fs::path& data_dir) {
  auto session = load_record<Session>(data_dir / session_file);
  if (session) session->api_secret = platform::unprotect_secret(session->api_secret);
  return session;
}

void remove_session(const fs::path& data_dir) { platform::remove_file(data_dir / session_file); }

}  // namespace zelvik::proxy
