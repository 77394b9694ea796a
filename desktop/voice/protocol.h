// Between the desktop and its recognizer child, `zelvik-desktop --voice-host <component folder>`.
//
// The child first writes {"ready": <version>}. A request on its input is a RequestHeader and that many
// 32-bit floats; it is answered with {"id", "text"}. The child ends at the end of its input, or after
// {"error"}, with "broken": true when the component must be installed afresh. Each object is one line.
#pragma once

#include <bit>
#include <cstdint>

#include "base/error.h"
#include "desktop/voice/samples.h"
#include "platform/process.h"

namespace zelvik::voice {

inline constexpr char host_switch[] = "--voice-host";

inline constexpr std::size_t max_request_samples = samples_in(60s);

static_assert(std::endian::native == std::endian::little, "requests are copied as they lie in memory");

struct RequestHeader {
  std::uint32_t id = 0;
  std::uint32_t sample_count = 0;
};

struct Request {
  std::uint32_t id = 0;
  Samples samples;
};

class BrokenComponent : public Error {
 public:
  using Error::Error;
};

/// Samples beyond the limit are left out.
std::string request_frame(std::uint32_t id, SampleSpan samples);
/// Nothing when the input ends before a whole header.
std::optional<Request> read_request(platform::Pipe& input);

}  // namespace zelvik::voice
