#include "platform/microphone.h"

#include <pulse/pulseaudio.h>

#include "base/owned.h"

namespace zelvik::platform {
namespace {

constexpr Duration opening_limit = 10s;
constexpr pa_usec_t packet_length = 20 * PA_USEC_PER_MSEC;

MicrophoneFault fault_of(int code) {
  switch (code) {
    case PA_ERR_NOENTITY: return MicrophoneFault::absent;
    case PA_ERR_BUSY: return MicrophoneFault::busy;
    case PA_ERR_ACCESS: return MicrophoneFault::denied;
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_KILLED: return MicrophoneFault::unavailable;
    default: return MicrophoneFault::other;
  }
}

[[noreturn]] void fail_with(int code) { throw MicrophoneError{fault_of(code), ::pa_strerror(code)}; }

void disconnect(pa_context* context) {
  ::pa_context_disconnect(context);
  ::pa_context_unref(context);
}

class PulseMicrophone final : public Microphone {
 public:
  PulseMicrophone() {
    check(::pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0);
    run_until([&] { return ::pa_context_get_state(context_.get()) == PA_CONTEXT_READY; });

    // The device's own rate and channels replace these. When it goes, no other takes its place.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48'000, 2};
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_FIX_RATE | PA_STREAM_FIX_CHANNELS |
                                                      PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY);
    const pa_buffer_attr buffer{
        .maxlength = UINT32_MAX,
        .fragsize = static_cast<std::uint32_t>(::pa_usec_to_bytes(packet_length, &spec))};
    stream_.reset(::pa_stream_new(context_.get(), "Dictation", &spec, nullptr));
    check(stream_ && ::pa_stream_connect_record(stream_.get(), nullptr, &buffer, flags) == 0);
    run_until([&] { return ::pa_stream_get_state(stream_.get()) == PA_STREAM_READY; });
  }

  AudioFormat format() const override {
    const pa_sample_spec& spec = *::pa_stream_get_sample_spec(stream_.get());
    return {spec.channels, spec.rate, SampleFormat::f32};
  }

  std::string read(Duration limit) override {
    run_once(limit);
    std::string bytes;
    for (;;) {
      const void* packet = nullptr;
      std::size_t size = 0;
      check(::pa_stream_peek(stream_.get(), &packet, &size) == 0);
      if (size == 0) return bytes;
      if (packet) bytes.append(static_cast<const char*>(packet), size);
      ::pa_stream_drop(stream_.get());
    }
  }

 private:
  void check(bool succeeded) const {
    if (!succeeded) fail_with(::pa_context_errno(context_.get()));
  }

  void run_once(Duration limit) {
    ::pa_mainloop_prepare(loop_.get(), static_cast<int>(limit / 1us));
    ::pa_mainloop_poll(loop_.get());
    ::pa_mainloop_dispatch(loop_.get());
    check(PA_CONTEXT_IS_GOOD(::pa_context_get_state(context_.get())));
    check(!stream_ || PA_STREAM_IS_GOOD(::pa_stream_get_state(stream_.get())));
  }

  void run_until(auto&& done) {
    const Instant deadline = system_clock().now() + opening_limit;
    while (!done()) {
      if (system_clock().now() > deadline) fail_with(PA_ERR_TIMEOUT);
      run_once(opening_limit);
    }
  }

  Owned<pa_mainloop*, ::pa_mainloop_free> loop_{::pa_mainloop_new()};
  Owned<pa_context*, disconnect> context_{::pa_context_new(::pa_mainloop_get_api(loop_.get()), "Zelvik")};
  Owned<pa_stream*, ::pa_stream_unref> stream_;
};

}  // namespace

std::unique_ptr<Microphone> open_default_microphone() { return std::make_unique<PulseMicrophone>(); }

}  // namespace zelvik::platform
