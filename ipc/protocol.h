// What the desktop and zelvik-service say to each other: one JSON line each way per connection.
#pragma once

#include "base/clock.h"
#include "base/record.h"

namespace zelvik::ipc {

inline constexpr std::uint16_t IPC_PORT = 17895;
/// An answer to `version` that names none counts as 1. From 3 on, the token itself never travels.
inline constexpr std::uint32_t PROTOCOL_VERSION = 3;
/// A longer line is cut there.
inline constexpr std::size_t max_line_size = 4 * 1024 * 1024;

/// The service stops a core once no `status` has reached it for longer than this, and looks that often:
/// a core whose desktop has gone away runs for at most the sum of the two.
inline constexpr Duration LEASE_TIMEOUT = 90s;
inline constexpr Duration LEASE_CHECK_PERIOD = 5s;

/// The service as the system's service manager knows it, and its program file's name without extension.
inline constexpr char service_name[] = "ZelvikService";
inline constexpr char service_program_name[] = "zelvik-service";

/// Zelvik/service in the system's folder for programs. A build with test hooks takes ZELVIK_SERVICE_DIR
/// first, the folder that the end-to-end tests give both programs.
fs::path service_dir();
fs::path token_path();
fs::path service_program();

/// Points `service_dir` at a test's own folder for as long as it lives. Only tests make one.
class ScopedServiceDir {
 public:
  explicit ScopedServiceDir(fs::path dir);
  ScopedServiceDir(const ScopedServiceDir&) = delete;
  ~ScopedServiceDir();
};

enum class Cmd { version, status, start, stop, schedule_wake };
constexpr auto enum_names(Cmd) { return std::array{"version", "status", "start", "stop", "schedule_wake"}; }

struct RuleSetFile {
  /// "<tag>.srs"
  std::string name;
  std::string data_b64;

  static constexpr auto record() {
    return Record{"RuleSetFile", required("name", &RuleSetFile::name),
                  required("data_b64", &RuleSetFile::data_b64)};
  }
};

struct Request {
  Cmd cmd = Cmd::version;
  /// Of `start`: the core's whole configuration, and the rule-set files that it names.
  Json config;
  std::vector<RuleSetFile> rulesets;
  /// Of `schedule_wake`.
  std::optional<std::int64_t> at;
};

// Before a request, each side proves that it holds the token without sending it, the service first: the
// desktop opens with a random challenge, the service answers with its proof and a challenge of its own,
// and the desktop's request carries its proof. A proof is the HMAC-SHA256, under the token, of the side's
// name and both challenges, so a program that merely holds the port learns nothing that it could use,
// and neither a proof nor a request can be replayed on another connection.

/// Random bytes, written and used in lower-case hexadecimal.
inline constexpr std::size_t challenge_size = 32;
std::string new_challenge();

enum class Prover { service, desktop };

/// In hexadecimal.
std::string proof_of(Prover prover, std::string_view token, std::string_view desktop_challenge,
                     std::string_view service_challenge);

/// The desktop's first line, without the line end.
std::string write_challenge(std::string_view challenge);
/// The challenge, when the line is one and nothing else.
std::optional<std::string> challenge_in(std::string_view line);

/// The service's answer to a challenge.
struct ServiceProof {
  std::string proof;
  std::string challenge;

  static constexpr auto record() {
    return Record{"ServiceProof", required("proof", &ServiceProof::proof),
                  required("challenge", &ServiceProof::challenge)};
  }
};

struct Envelope {
  /// The desktop's.
  std::string proof;
  Request req;
};

/// Without the line end.
std::string write_envelope(const Envelope& envelope);
/// Reads the text once, whatever its command.
Envelope parse_envelope(std::string_view line);

/// The string value of the member `name` at the opening of an object, which names it first, as the
/// writers here do. So the service can judge a stranger's first bytes alone, before it keeps or parses
/// anything of them. Nothing while the opening is incomplete or is not of that form.
std::optional<std::string_view> string_at_opening(std::string_view head, std::string_view name);
/// Enough for a challenge, or for the opening up to the end of a proof, with room for white space.
inline constexpr std::size_t max_opening_size = 256;

struct Response {
  bool ok = true;
  std::optional<std::string> error;
  std::optional<std::string> version;
  std::optional<std::uint32_t> protocol;
  std::optional<std::string> singbox_version;
  std::optional<bool> running;
  std::optional<std::uint32_t> pid;
  std::optional<std::uint64_t> uptime_secs;
  std::optional<std::string> log_path;

  static Response failure(std::string text) { return {.ok = false, .error = std::move(text)}; }

  static constexpr auto record() {
    using R = Response;
    return Record{"Response",
                  required("ok", &R::ok),
                  sparse("error", &R::error),
                  sparse("version", &R::version),
                  sparse("protocol", &R::protocol),
                  sparse("singbox_version", &R::singbox_version),
                  sparse("running", &R::running),
                  sparse("pid", &R::pid),
                  sparse("uptime_secs", &R::uptime_secs),
                  sparse("log_path", &R::log_path)};
  }
};

}  // namespace zelvik::ipc
