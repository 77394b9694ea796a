#include "ipc/protocol.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/guarded.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/system_service.h"

namespace zelvik::ipc {
namespace {

// A request's members depend on its `cmd`, and those of other commands are ignored. So each shape
// is a record of its own, and a line is read once for its `cmd` and again for the rest.

struct Bare : Request {
  static constexpr auto record() { return Record{"Request", required("cmd", &Request::cmd)}; }
};

struct Start : Request {
  static constexpr auto record() {
    return Record{"variant Request::Start", required("cmd", &Request::cmd),
                  required("config", &Request::config), field("rulesets", &Request::rulesets)};
  }
};

struct ScheduleWake : Request {
  static constexpr auto record() {
    return Record{"variant Request::ScheduleWake", required("cmd", &Request::cmd), field("at", &Request::at)};
  }
};

template <class Shape>
struct EnvelopeOf {
  std::string proof;
  Shape req;

  static constexpr auto record() {
    return Record{"Envelope", required("proof", &EnvelopeOf::proof), required("req", &EnvelopeOf::req)};
  }
};

template <class Shape>
Envelope decode_as(const OrderedJson& json) {
  auto [proof, req] = decode<EnvelopeOf<Shape>>(json);
  return {std::move(proof), std::move(req)};
}

bool is_lower_hex(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

/// JSON's own white space.
bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Takes `expected` after any white space from the front of `text`.
bool take(std::string_view& text, std::string_view expected) {
  while (!text.empty() && is_json_space(text.front())) text.remove_prefix(1);
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

template <class Shape>
OrderedJson encode_as(const Envelope& envelope) {
  return encode(EnvelopeOf<Shape>{envelope.proof, {envelope.req}});
}

Guarded<std::optional<fs::path>> chosen_for_test;

}  // namespace

// The service runs as SYSTEM, and its install elevated in the user's environment: neither may take its
// folder from a variable that the user sets.
fs::path service_dir() {
  if (auto chosen = chosen_for_test.get()) return std::move(*chosen);
#ifdef ZELVIK_TEST_HOOKS
  if (const auto chosen = platform::get_env("ZELVIK_SERVICE_DIR")) return path_from_utf8(*chosen);
#endif
  return platform::programs_folder() / "Zelvik" / "service";
}

ScopedServiceDir::ScopedServiceDir(fs::path dir) { chosen_for_test.set(std::move(dir)); }

ScopedServiceDir::~ScopedServiceDir() { chosen_for_test.set(std::nullopt); }

fs::path token_path() { return service_dir() / "token"; }

fs::path service_program() { return service_dir() / platform::program_file_name(service_program_name); }

std::string write_envelope(const Envelope& envelope) {
  if (envelope.req.cmd == Cmd::schedule_wake) return compact(encode_as<ScheduleWake>(envelope));
  if (envelope.req.cmd != Cmd::start) return compact(encode_as<Bare>(envelope));

  OrderedJson start = encode_as<Start>(envelope);
  if (envelope.req.rulesets.empty()) start["req"].erase("rulesets");
  return compact(start);
}

Envelope parse_envelope(std::string_view line) {
  Envelope envelope;
  detail::read_document(line, [&](const OrderedJson& json) {
    envelope = decode_as<Bare>(json);
    if (envelope.req.cmd == Cmd::start) envelope = decode_as<Start>(json);
    if (envelope.req.cmd == Cmd::schedule_wake) envelope = decode_as<ScheduleWake>(json);
  });
  return envelope;
}

std::string new_challenge() { return to_hex(random_bytes(challenge_size)); }

// Labelled by side, so that one side's proof is never taken for the other's.
std::string proof_of(Prover prover, std::string_view token, std::string_view desktop_challenge,
                     std::string_view service_challenge) {
  const std::string_view label = prover == Prover::service ? "zelvik-service" : "zelvik-desktop";
  return to_hex(hmac_sha256(token, fmt::format("{}\n{}\n{}", label, desktop_challenge, service_challenge)));
}

std::string write_challenge(std::string_view challenge) {
  return fmt::format(R"({{"challenge":"{}"}})", challenge);
}

std::optional<std::string> challenge_in(std::string_view line) {
  const auto hex = string_at_opening(line, "challenge");
  if (!hex || hex->size() != 2 * challenge_size || !is_lower_hex(*hex)) return std::nullopt;
  line.remove_prefix(static_cast<std::size_t>(hex->data() + hex->size() + 1 - line.data()));
  if (!take(line, "}") || !trim(line).empty()) return std::nullopt;
  return std::string{*hex};
}

// Neither a proof nor a challenge has escapes, so a string with any is neither.
std::optional<std::string_view> string_at_opening(std::string_view head, std::string_view name) {
  if (!take(head, "{") || !take(head, fmt::format(R"("{}")", name)) || !take(head, ":") ||
      !take(head, R"(")")) {
    return std::nullopt;
  }
  const std::size_t end = head.find_first_of(R"("\)");
  if (end == std::string_view::npos || head[end] != '"') return std::nullopt;
  return head.substr(0, end);
}

}  // namespace zelvik::ipc
