// Sound from the system's default input device, in the format that the system mixes it in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/error.h"

namespace zelvik::platform {

enum class SampleFormat { i8, i16, i32, u8, u16, f32, f64, other };

struct AudioFormat {
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  SampleFormat samples = SampleFormat::other;
};

enum class MicrophoneFault {
  /// The system has no input device.
  absent,
  /// Another program has it for itself.
  busy,
  /// It was unplugged, or the sound service is not running.
  unavailable,
  denied,
  other,
};

class MicrophoneError : public Error {
 public:
  MicrophoneError(MicrophoneFault fault, std::string description)
      : Error{std::move(description)}, fault{fault} {}

  MicrophoneFault fault;
};

/// Records for as long as it lives. The thread that opened it must read it and drop it.
class Microphone {
 public:
  virtual ~Microphone() = default;

  virtual AudioFormat format() const = 0;
  /// The interleaved frames recorded since the last call, waiting at most `limit` for some. It may answer
  /// none. Sound that was lost to an overrun is no failure.
  virtual std::string read(Duration limit) = 0;
};

/// Opening and reading fail with a MicrophoneError.
std::unique_ptr<Microphone> open_default_microphone();

}  // namespace zelvik::platform
