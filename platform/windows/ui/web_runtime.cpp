/*
 * Starts one WebView2 environment and shares it among all who ask for it. init_web_host() stores
 * the host, loads the loader and begins the start, which ends later in on_started(); until then
 * callers wait in a list that is run when the environment arrives. When the browser process has
 * ended, the environment is dropped and the start is repeated with the same loader and host. A
 * failed start goes through give_up(), which acts once and ends the event loop. The shared state
 * has no lock, so these functions belong on one thread.
 */
#include "platform/windows/ui/web_runtime.h"

#include <cstring>

#include "platform/environment.h"
#include "platform/opener.h"
#include "platform/ui/browser_arguments.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/event_loop.h"
#include "platform/windows/ui/webview2_handler.h"
#include "product.h"

namespace zelvik::platform {
namespace {

constexpr char runtime_download_url[] = "https://developer.microsoft.com/microsoft-edge/webview2/consumer/";

/// A copy that WebView2 frees.
HRESULT hand_out(const std::wstring& text, wchar_t** result) {
  // The extra character is the terminating null: "abc" takes (3 + 1) * 2 = 8 bytes.
  const std::size_t size = (text.size() + 1) * sizeof(wchar_t);
  *result = static_cast<wchar_t*>(::CoTaskMemAlloc(size));
  if (!*result) return E_OUTOFMEMORY;
  std::memcpy(*result, text.c_str(), size);
  return S_OK;
}

// WebView2 reads the start options through the getters. Each call hands out a fresh copy, so the
// strings held here stay this object's own. The setters take null as an empty string.
class Options final : public Implements<Options, webview2::EnvironmentOptions> {
 public:
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(wchar_t** arguments) override {
    return hand_out(arguments_, arguments);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(const wchar_t* arguments) override {
    arguments_ = arguments ? arguments : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(wchar_t** language) override {
    return hand_out(language_, language);
  }
  HRESULT STDMETHODCALLTYPE put_Language(const wchar_t* language) override {
    language_ = language ? language : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(wchar_t** version) override {
    return hand_out(version_, version);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(const wchar_t* version) override {
    version_ = version ? version : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

 private:
  std::wstring arguments_ = widen(browser_arguments);
  std::wstring language_;  // The system's.
  // The first stable runtime, which has every call declared in webview2.h: later ones are asked for by
  // their ids, and any runtime at or above this version is taken.
  std::wstring version_ = L"86.0.616.0";
  BOOL single_sign_on_ = FALSE;
};

// While `environment` is empty, callers collect in `waiting`. `given_up` is never set back.
struct Runtime {
  WebHost host;
  webview2::CreateEnvironment* create_environment = nullptr;
  ComPtr<webview2::Environment> environment;
  std::vector<std::function<void(webview2::Environment&)>> waiting;
  bool given_up = false;
};

Runtime runtime;

enum class Remedy { none, download_runtime };

void explain(const std::string& message, Remedy remedy) {
  log::error("no web view: {}", message);
  Warning warning{.title = product::name, .message = message, .buttons = {"退出"}};
  if (remedy == Remedy::download_runtime) warning.buttons.push_back("打开下载页");
  // The download button is added second, at index 1 after "退出" at 0, so an answer of 1 stands for
  // it.
  if (ask(nullptr, warning) == 1) open_url(runtime_download_url);
}

/// Posted, so that start-up still switches off a proxy that was left on, and since WebView2 allows no
/// dialog inside its handlers.
void give_up(std::string message, Remedy remedy) {
  // The flag is set before anything is posted, so when several windows report a failure the user
  // still sees one notice.
  if (std::exchange(runtime.given_up, true)) return;
  post_to_ui([message = std::move(message), remedy] {
    survive("web view notice", [&] { explain(message, remedy); });
    quit_event_loop(fatal_exit_code);
  });
}

/// By its full path: the usual search would also try folders that other programs write to.
webview2::CreateEnvironment* load_loader() {
  const HMODULE loader = ::LoadLibraryW((current_program().parent_path() / "WebView2Loader.dll").c_str());
  if (!loader) return nullptr;
  const FARPROC entry = ::GetProcAddress(loader, webview2::create_environment_name);
  // The library is never unloaded, which keeps this pointer valid for a later restart.
  return reinterpret_cast<webview2::CreateEnvironment*>(reinterpret_cast<void*>(entry));
}

void on_started(HRESULT result, webview2::Environment* environment) {
  if (FAILED(result)) return give_up_on_web_runtime(result);
  runtime.environment = retain(environment);
  // The environment is stored before this loop, so a callback that calls with_web_runtime() again
  // is served at once. The list is emptied first, so nothing can be added to it while it is being
  // walked.
  for (const auto& use : std::exchange(runtime.waiting, {})) use(*environment);
}

void start() {
  const auto started = webview2::make_handler<webview2::EnvironmentCreated>(on_started);
  const ComPtr<webview2::EnvironmentOptions> options{new Options};
  // A failure can show up at once, in this result, or later, in the one passed to on_started().
  // Both lead to the same notice.
  const HRESULT result =
      runtime.create_environment(nullptr, runtime.host.data_folder.c_str(), options.get(), started.get());
  if (FAILED(result)) give_up_on_web_runtime(result);
}

}  // namespace

void init_web_host(WebHost host) {
  runtime.host = std::move(host);
  runtime.create_environment = load_loader();
  if (!runtime.create_environment)
    return give_up("缺少文件 WebView2Loader.dll，请重新安装 Zelvik。", Remedy::none);
  start();
}

const WebHost& web_host() { return runtime.host; }

void with_web_runtime(std::function<void(webview2::Environment&)> use) {
  if (runtime.environment) return use(*runtime.environment);
  runtime.waiting.push_back(std::move(use));
}

void restart_web_runtime(const webview2::Environment& ended) {
  // If windows A and B share an environment, A's call drops it and starts another. B's call then
  // finds either none or a newer one, and does nothing. The caller must hold its own reference to
  // `ended`, since the reset below releases the one kept here.
  if (runtime.environment.get() != &ended) return;
  log::warn("the web view's browser process ended; starting it again");
  runtime.environment.reset();
  start();
}

void give_up_on_web_runtime(HRESULT reason) {
  const std::string problem = reason == webview2::no_runtime_installed
                                  ? "这台电脑上没有 Zelvik 显示界面所需的组件。"
                                  : fmt::format("Zelvik 的界面无法启动：{}", error_text(reason));
  give_up(problem + "\n\n请安装 Microsoft Edge WebView2 运行时，然后重新打开 Zelvik。",
          Remedy::download_runtime);
}

}  // namespace zelvik::platform
