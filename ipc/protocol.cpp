#include "ipc/protocol.h"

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
  std::string token;
  Shape req;

  static constexpr auto record() {
    return Record{"Envelope", required("token", &EnvelopeOf::token), required("req", &EnvelopeOf::req)};
  }
};

template <class Shape>
Envelope parse_as(std::string_view line) {
  auto [token, req] = parse_record<EnvelopeOf<Shape>>(line);
  return {std::move(token), std::move(req)};
}

template <class Shape>
OrderedJson encode_as(const Envelope& envelope) {
  return encode(EnvelopeOf<Shape>{envelope.token, {envelope.req}});
}

}  // namespace

fs::path service_dir() {
  if (const auto chosen = platform::get_env("ZELVIK_SERVICE_DIR")) return path_from_utf8(*chosen);
  return platform::programs_folder() / "Zelvik" / "service";
}

fs::path token_path() { return service_dir() / "token"; }

std::string write_envelope(const Envelope& envelope) {
  if (envelope.req.cmd == Cmd::schedule_wake) return compact(encode_as<ScheduleWake>(envelope));
  if (envelope.req.cmd != Cmd::start) return compact(encode_as<Bare>(envelope));

  OrderedJson start = encode_as<Start>(envelope);
  if (envelope.req.rulesets.empty()) start["req"].erase("rulesets");
  return compact(start);
}

Envelope parse_envelope(std::string_view line) {
  Envelope bare = parse_as<Bare>(line);
  if (bare.req.cmd == Cmd::start) return parse_as<Start>(line);
  if (bare.req.cmd == Cmd::schedule_wake) return parse_as<ScheduleWake>(line);
  return bare;
}

}  // namespace zelvik::ipc
