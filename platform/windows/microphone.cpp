#include "platform/microphone.h"

#include "platform/windows/com.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

namespace zelvik::platform {
namespace {

/// Half a second, in units of 100 ns. The default of about 20 ms loses speech on a busy machine.
constexpr REFERENCE_TIME buffer_length = 5'000'000;

MicrophoneFault fault_of(HRESULT result) {
  switch (result) {
    case AUDCLNT_E_DEVICE_IN_USE: return MicrophoneFault::busy;
    case AUDCLNT_E_DEVICE_INVALIDATED:
    case AUDCLNT_E_ENDPOINT_CREATE_FAILED:
    case AUDCLNT_E_SERVICE_NOT_RUNNING: return MicrophoneFault::unavailable;
    case E_ACCESSDENIED: return MicrophoneFault::denied;
    default: return MicrophoneFault::other;
  }
}

void check(HRESULT result, std::string_view step) {
  if (FAILED(result)) {
    throw MicrophoneError{fault_of(result), fmt::format("Failed to {}: {}", step, error_text(result))};
  }
}

HRESULT last_error_unless(bool succeeded) { return succeeded ? S_OK : HRESULT_FROM_WIN32(::GetLastError()); }

ComPtr<IMMDevice> default_input_device() {
  ComPtr<IMMDevice> device;
  attempt([&] {
    create_object<IMMDeviceEnumerator>(__uuidof(MMDeviceEnumerator))
        ->GetDefaultAudioEndpoint(eCapture, eConsole, Out{device});
  });
  if (!device) throw MicrophoneError{MicrophoneFault::absent, "No default input device"};
  return device;
}

SampleFormat sample_format_of(const WAVEFORMATEX& wave) {
  // The id of an extensible format's kind begins with the plain tag of that kind.
  const DWORD tag = wave.wFormatTag == WAVE_FORMAT_EXTENSIBLE
                        ? reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(wave).SubFormat.Data1
                        : wave.wFormatTag;
  const WORD bits = wave.wBitsPerSample;
  if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32) return SampleFormat::f32;
  if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 64) return SampleFormat::f64;
  if (tag == WAVE_FORMAT_PCM && bits == 8) return SampleFormat::u8;
  if (tag == WAVE_FORMAT_PCM && bits == 16) return SampleFormat::i16;
  if (tag == WAVE_FORMAT_PCM && bits == 32) return SampleFormat::i32;
  return SampleFormat::other;
}

class WasapiMicrophone final : public Microphone {
 public:
  WasapiMicrophone() {
    check(last_error_unless(recorded_ != nullptr), "create event");
    check(
        default_input_device()->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, Out{client_}.untyped()),
        "get audio client");
    check(client_->GetMixFormat(Out{wave_}), "get mix format");
    check(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, buffer_length, 0,
                              wave_.get(), nullptr),
          "initialize audio client");
    check(client_->SetEventHandle(recorded_.get()), "set event handle");
    check(client_->GetService(__uuidof(IAudioCaptureClient), Out{capture_}.untyped()), "get capture client");
    check(client_->Start(), "start audio client");
  }

  ~WasapiMicrophone() override { client_->Stop(); }

  AudioFormat format() const override {
    return {wave_->nChannels, wave_->nSamplesPerSec, sample_format_of(*wave_)};
  }

  // The buffer is asked even when the wait ran out: an unplugged device sets no event, and fails there.
  std::string read(Duration limit) override {
    const DWORD waited = ::WaitForSingleObject(recorded_.get(), static_cast<DWORD>(limit.count()));
    check(last_error_unless(waited != WAIT_FAILED), "wait for audio event");
    std::string bytes;
    while (append_packet(bytes)) {
    }
    return bytes;
  }

 private:
  bool append_packet(std::string& bytes) {
    BYTE* packet = nullptr;
    UINT32 frames = 0;
    DWORD flags = 0;
    check(capture_->GetBuffer(&packet, &frames, &flags, nullptr, nullptr), "get capture buffer");
    if (frames == 0) return false;

    const std::size_t size = std::size_t{frames} * wave_->nBlockAlign;
    if (flags & AUDCLNT_BUFFERFLAGS_SILENT) {
      bytes.append(size, format().samples == SampleFormat::u8 ? '\x80' : '\0');
    } else {
      bytes.append(reinterpret_cast<const char*>(packet), size);
    }
    check(capture_->ReleaseBuffer(frames), "release capture buffer");
    return true;
  }

  ComApartment apartment_;
  Handle recorded_{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  ComMemory<WAVEFORMATEX*> wave_;
  ComPtr<IAudioClient> client_;
  ComPtr<IAudioCaptureClient> capture_;
};

}  // namespace

std::unique_ptr<Microphone> open_default_microphone() { return std::make_unique<WasapiMicrophone>(); }

}  // namespace zelvik::platform
