#include "platform/microphone.h"

#include <pulse/pulseaudio.h>

#include "base/owned.h"
#include "platform/shared_library.h"

namespace zelvik::platform {
namespace {

/// The sound server's client library, loaded when a microphone is first opened. The program that
/// never dictates does not map it, nor the codecs and sound-file libraries that it brings along.
struct Pulse {
  SharedLibrary library = SharedLibrary::of_system("libpulse.so.0");
#define ZELVIK_PULSE(name) decltype(&::pa_##name) name = library.function<decltype(::pa_##name)>("pa_" #name)
  ZELVIK_PULSE(strerror);
  ZELVIK_PULSE(mainloop_new);
  ZELVIK_PULSE(mainloop_free);
  ZELVIK_PULSE(mainloop_get_api);
  ZELVIK_PULSE(mainloop_prepare);
  ZELVIK_PULSE(mainloop_poll);
  ZELVIK_PULSE(mainloop_dispatch);
  ZELVIK_PULSE(context_new);
  ZELVIK_PULSE(context_connect);
  ZELVIK_PULSE(context_disconnect);
  ZELVIK_PULSE(context_unref);
  ZELVIK_PULSE(context_get_state);
  ZELVIK_PULSE(context_errno);
  ZELVIK_PULSE(usec_to_bytes);
  ZELVIK_PULSE(stream_new);
  ZELVIK_PULSE(stream_connect_record);
  ZELVIK_PULSE(stream_get_state);
  ZELVIK_PULSE(stream_get_sample_spec);
  ZELVIK_PULSE(stream_peek);
  ZELVIK_PULSE(stream_drop);
  ZELVIK_PULSE(stream_unref);
#undef ZELVIK_PULSE
};

/// Loaded once, and kept until the process ends. A library that cannot be loaded is tried again the
/// next time.
const Pulse& pulse() try {
  static const Pulse loaded;
  return loaded;
} catch (const Error& error) {
  throw MicrophoneError{MicrophoneFault::unavailable,
                        fmt::format("cannot load the sound library: {}", error.chain())};
}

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

[[noreturn]] void fail_with(int code) { throw MicrophoneError{fault_of(code), pulse().strerror(code)}; }

void free_loop(pa_mainloop* loop) { pulse().mainloop_free(loop); }
void unref_stream(pa_stream* stream) { pulse().stream_unref(stream); }

void disconnect(pa_context* context) {
  pulse().context_disconnect(context);
  pulse().context_unref(context);
}

class PulseMicrophone final : public Microphone {
 public:
  PulseMicrophone() {
    check(pulse().context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0);
    run_until([&] { return pulse().context_get_state(context_.get()) == PA_CONTEXT_READY; });

    // The device's own rate and channels replace these. When it goes, no other takes its place.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48'000, 2};
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_FIX_RATE | PA_STREAM_FIX_CHANNELS |
                                                      PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY);
    const pa_buffer_attr buffer{
        .maxlength = UINT32_MAX,
        .fragsize = static_cast<std::uint32_t>(pulse().usec_to_bytes(packet_length, &spec))};
    stream_.reset(pulse().stream_new(context_.get(), "Dictation", &spec, nullptr));
    check(stream_ && pulse().stream_connect_record(stream_.get(), nullptr, &buffer, flags) == 0);
    run_until([&] { return pulse().stream_get_state(stream_.get()) == PA_STREAM_READY; });
  }

  AudioFormat format() const override {
    const pa_sample_spec& spec = *pulse().stream_get_sample_spec(stream_.get());
    return {spec.channels, spec.rate, SampleFormat::f32};
  }

  std::string read(Duration limit) override {
    run_once(limit);
    std::string bytes;
    for (;;) {
      const void* packet = nullptr;
      std::size_t size = 0;
      check(pulse().stream_peek(stream_.get(), &packet, &size) == 0);
      if (size == 0) return bytes;
      if (packet) bytes.append(static_cast<const char*>(packet), size);
      pulse().stream_drop(stream_.get());
    }
  }

 private:
  void check(bool succeeded) const {
    if (!succeeded) fail_with(pulse().context_errno(context_.get()));
  }

  void run_once(Duration limit) {
    pulse().mainloop_prepare(loop_.get(), static_cast<int>(limit / 1us));
    pulse().mainloop_poll(loop_.get());
    pulse().mainloop_dispatch(loop_.get());
    check(PA_CONTEXT_IS_GOOD(pulse().context_get_state(context_.get())));
    check(!stream_ || PA_STREAM_IS_GOOD(pulse().stream_get_state(stream_.get())));
  }

  void run_until(auto&& done) {
    const Instant deadline = system_clock().now() + opening_limit;
    while (!done()) {
      if (system_clock().now() > deadline) fail_with(PA_ERR_TIMEOUT);
      run_once(opening_limit);
    }
  }

  Owned<pa_mainloop*, free_loop> loop_{pulse().mainloop_new()};
  Owned<pa_context*, disconnect> context_{
      pulse().context_new(pulse().mainloop_get_api(loop_.get()), "Zelvik")};
  Owned<pa_stream*, unref_stream> stream_;
};

}  // namespace

std::unique_ptr<Microphone> open_default_microphone() { return std::make_unique<PulseMicrophone>(); }

}  // namespace zelvik::platform
