/*
 * Loads the speech library at run time, looks up its C functions by name and runs one recognizer
 * with it. The constructor checks the files, then the library's version, then binds the functions,
 * and only then passes a configuration, whose layout fits that one version. Each call of recognize
 * that has samples makes a stream of its own, feeds it all of them, decodes, and copies the text
 * out before it frees the result and the stream.
 */
#include "desktop/voice/speech_model.h"

#include <cstddef>

#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/file_status.h"
#include "platform/shared_library.h"

namespace zelvik::voice {
namespace {

/// The members that we set, at their places in the library's block. The rest must be zero.
struct RecognizerConfig {
  std::int32_t sample_rate = voice::sample_rate;
  std::int32_t feature_dim = 80;
  // Fills offsets 8 to 103, after the two integers, so that tokens lies at 104.
  std::byte other_models[96]{};
  const char* tokens = nullptr;
  std::int32_t num_threads = 0;
  std::int32_t debug = 0;
  const char* provider = "cpu";
  std::byte vocabulary[32]{};
  const char* model = nullptr;
  const char* language = nullptr;
  /// Numbers as digits, and punctuation.
  std::int32_t use_itn = 1;
  // Starts at 180, right after use_itn, and its 348 bytes end at 528, where decoding_method must
  // lie.
  std::byte further_models[348]{};
  const char* decoding_method = "greedy_search";
  std::byte decoding_options[88]{};
};
// Pointers of 8 bytes are assumed; with 4, model would lie at 152 and the build would stop here.
static_assert(offsetof(RecognizerConfig, tokens) == 104 && offsetof(RecognizerConfig, model) == 160 &&
              offsetof(RecognizerConfig, decoding_method) == 528 && sizeof(RecognizerConfig) == 624);

/// Only its first member.
struct RecognizerResult {
  // Results are made and freed by the library and only read through its pointer, so the members
  // after this one need no declaration.
  const char* text;
};

std::string text_of(const char* text) { return to_utf8_lossy(text ? text : ""); }

class SpeechLibrary {
 public:
  explicit SpeechLibrary(const fs::path& path) : library_{load(path)} {
    const std::string version = text_of(entry<const char*()>("SherpaOnnxGetVersionStr")());
    if (version != library_version) {
      fail("语音组件版本是 {}，这个版本的 Zelvik 只认 {}，重新下载一次组件", version, library_version);
    }
  }

  template <class Function>
  Function* entry(const char* name) const try {
    return library_.function<Function>(name);
  } catch (const Error& error) {
    fail("语音组件里找不到 {}：{}", name, error.chain());
  }

 private:
  // Static, since it runs in the constructor's initializer list, before library_ exists.
  static platform::SharedLibrary load(const fs::path& path) try {
    return platform::SharedLibrary{path};
  } catch (const Error& error) {
    fail("载入语音组件失败：{}", error.chain());
  }

  platform::SharedLibrary library_;
};

}  // namespace

struct SpeechModel::Api {
  explicit Api(const fs::path& path) : library{path} {
    bind(create_recognizer, "SherpaOnnxCreateOfflineRecognizer");
    bind(destroy_recognizer, "SherpaOnnxDestroyOfflineRecognizer");
    bind(create_stream, "SherpaOnnxCreateOfflineStream");
    bind(destroy_stream, "SherpaOnnxDestroyOfflineStream");
    bind(accept_waveform, "SherpaOnnxAcceptWaveformOffline");
    bind(decode, "SherpaOnnxDecodeOfflineStream");
    bind(get_result, "SherpaOnnxGetOfflineStreamResult");
    bind(destroy_result, "SherpaOnnxDestroyOfflineRecognizerResult");
  }

  // The type comes from the member that is bound, so each member's declaration must match the C
  // function exactly.
  template <class Function>
  void bind(Function*& function, const char* name) {
    function = library.entry<Function>(name);
  }

  SpeechLibrary library;
  void* (*create_recognizer)(const RecognizerConfig*);
  void (*destroy_recognizer)(void* recognizer);
  void* (*create_stream)(void* recognizer);
  void (*destroy_stream)(void* stream);
  void (*accept_waveform)(void* stream, std::int32_t rate, const float* samples, std::int32_t count);
  void (*decode)(void* recognizer, void* stream);
  const RecognizerResult* (*get_result)(void* stream);
  void (*destroy_result)(const RecognizerResult*);
};

SpeechModel::SpeechModel(const ComponentFiles& files, const SpeechOptions& options) {
  for (const fs::path& file : files.all()) {
    if (!platform::is_file(file)) fail("语音组件不全，缺 {}", file);
  }
  api_ = std::make_unique<Api>(files.library);

  // config holds pointers into these strings, so they must live until create_recognizer returns.
  const std::string tokens = to_utf8(files.tokens), model = to_utf8(files.model);
  const RecognizerConfig config{.tokens = tokens.c_str(),
                                .num_threads = options.threads,
                                .model = model.c_str(),
                                .language = options.language.c_str()};
  recognizer_ = api_->create_recognizer(&config);
  if (!recognizer_) fail("语音识别器建不起来（模型文件可能坏了），重新下载一次组件");
}

// Runs before api_ is released, as the call needs the library still loaded.
SpeechModel::~SpeechModel() { api_->destroy_recognizer(recognizer_); }

std::string SpeechModel::recognize(SampleSpan samples) const {
  void* stream = samples.empty() ? nullptr : api_->create_stream(recognizer_);
  if (!stream) return {};
  const ScopeExit destroy_stream{[&] { api_->destroy_stream(stream); }};

  api_->accept_waveform(stream, sample_rate, samples.data(), static_cast<std::int32_t>(samples.size()));
  api_->decode(recognizer_, stream);
  const RecognizerResult* result = api_->get_result(stream);
  if (!result) return {};
  // Declared after destroy_stream, so the result is freed first, and both only after the returned
  // string is built.
  const ScopeExit destroy_result{[&] { api_->destroy_result(result); }};
  return std::string{trim(text_of(result->text))};
}

}  // namespace zelvik::voice
