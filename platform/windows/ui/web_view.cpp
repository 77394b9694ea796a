/*
 * Runs one WebView2 view inside a window and serves its page from memory. open() waits for the
 * shared environment and asks it for a controller; on_created() then applies settings, subscribes
 * to events, fits the view to the window and registers the start script, and only after that is
 * the page opened. From then on, requests to our origin go to the web host, messages and dropped
 * files go to the callbacks, and navigation elsewhere is cancelled and reported. After close() the
 * object can be opened again, which is how it recovers when the browser process ends.
 */
#include "platform/windows/ui/web_view.h"

#include <shlwapi.h>

#include "platform/ui/event_loop.h"
#include "platform/windows/ui/web_runtime.h"
#include "platform/windows/ui/webview2_handler.h"

namespace zelvik::platform {
namespace {

using namespace webview2;

/// Never looked up: requests to it are answered from memory. The name makes the page a secure context.
const std::string origin = "https://zelvik.localhost";

/// A dropped file's path is hidden from scripts, so the File objects go to the host, which may read it.
/// The browser's reload keys are refused, since a reload costs the draft and whatever the page has under way.
constexpr char script_frame[] = R"(
if (window === window.top && location.origin === '{origin}') {{
  const {{ webview }} = window.chrome;
  const transport = {{ post: (text) => webview.postMessage(text), receive() {{}} }};
  webview.addEventListener('message', (event) => transport.receive(JSON.parse(event.data)));
  window.__zelvikTransport = transport;

  const onFiles = (type, handle) => window.addEventListener(type, (event) => {{
    if (!event.dataTransfer?.types.includes('Files')) return;
    event.preventDefault();
    handle(event.dataTransfer);
  }}, true);
  onFiles('dragover', (transfer) => (transfer.dropEffect = 'copy'));
  onFiles('drop', (transfer) => webview.postMessageWithAdditionalObjects('', [...transfer.files]));

  window.addEventListener('keydown', (event) => {{
    if (event.key === 'F5' || (event.ctrlKey && event.code === 'KeyR')) event.preventDefault();
  }}, true);

  {start_script}
}}
)";

// For getters that hand out a string the caller has to free. A null string is read as an empty
// one.
template <class Object>
std::string read_text(Object& object, HRESULT (Object::*getter)(wchar_t**)) {
  ComMemory<wchar_t*> text;
  check_result((object.*getter)(Out{text}));
  return text ? narrow(text.get()) : "";
}

// The slash belongs to the test: without it, a longer host name that begins with the same letters
// would match as well.
bool is_ours(std::string_view url) { return url.starts_with(origin + '/'); }

std::vector<fs::path> attached_files(WebMessageReceivedEventArgs& event) {
  // A runtime that lacks this later interface gives null here; the count then stays 0 and no files
  // are returned.
  const auto extended = query<WebMessageReceivedEventArgs2>(event, WebMessageReceivedEventArgs2::iid);
  ComPtr<ObjectCollectionView> objects;
  if (extended) extended->get_AdditionalObjects(Out{objects});
  UINT32 count = 0;
  if (objects) check_result(objects->get_Count(&count));

  std::vector<fs::path> paths;
  for (UINT32 index = 0; index < count; ++index) {
    ComPtr<IUnknown> object;
    check_result(objects->GetValueAtIndex(index, Out{object}));
    const auto file = object ? query<webview2::File>(*object, webview2::File::iid) : nullptr;
    const std::string path = file ? read_text(*file, &webview2::File::get_Path) : "";
    if (!path.empty()) paths.push_back(path_from_utf8(path));  // A picture dragged from a page has none.
  }
  return paths;
}

void respond(Environment& environment, WebResourceRequestedEventArgs& event, const WebResponse& answer) {
  // The stream takes its own copy of the bytes, so `answer` need not outlive this call.
  const ComPtr<IStream> body{checked(::SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                                         static_cast<UINT>(answer.body.size())))};
  const std::wstring headers = widen(fmt::format("Content-Type: {}\r\nContent-Security-Policy: {}",
                                                 answer.content_type, answer.content_security_policy));
  ComPtr<WebResourceResponse> response;
  check_result(environment.CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(), Out{response}));
  check_result(event.put_Response(response.get()));
}

// Frames inside the page may load nothing, not even from our own origin.
void refuse_frame(View*, NavigationStartingEventArgs* event) { check_result(event->put_Cancel(TRUE)); }

/// The page may read the clipboard, for pasting, and nothing else; the user is never asked.
void decide_permission(View*, PermissionRequestedEventArgs* event) {
  PermissionKind kind{};
  check_result(event->get_PermissionKind(&kind));
  check_result(event->put_State(kind == PermissionKind::clipboard_read ? PermissionState::allow
                                                                       : PermissionState::deny));
}

}  // namespace

// Only stores its arguments. Opening is a separate step because weak_from_this() yields nothing
// until a shared_ptr owns the object.
WebView::WebView(HWND window, std::string start_script, WindowCallbacks callbacks)
    : window_{window}, start_script_{std::move(start_script)}, callbacks_{std::move(callbacks)} {}

WebView::~WebView() { close(); }

// Wraps a member function of two arguments as a WebView2 handler. WebView2 holds the handler for
// as long as the subscription lasts, so the handler has only a weak reference and does not keep
// this object alive. Locking it keeps the object alive for the length of one call, and a call that
// comes after its end does nothing.
template <class Handler, class Method>
ComPtr<Handler> WebView::handler(Method method) {
  return make_handler<Handler>([weak = weak_from_this(), method](auto first, auto second) {
    if (const auto self = weak.lock()) std::invoke(method, *self, first, second);
  });
}

void WebView::open() {
  with_web_runtime([weak = weak_from_this()](Environment& environment) {
    const auto self = weak.lock();
    if (!self) return;
    // Kept for answering requests, and so that on_process_failed() can say which environment was
    // lost.
    self->environment_ = retain(&environment);
    const auto created = self->handler<ControllerCreated>(&WebView::on_created);
    const HRESULT result = environment.CreateCoreWebView2Controller(self->window_, created.get());
    if (FAILED(result)) give_up_on_web_runtime(result);
  });
}

void WebView::on_created(HRESULT result, Controller* controller) {
  if (FAILED(result)) return give_up_on_web_runtime(result);
  controller_ = retain(controller);
  check_result(controller_->get_CoreWebView2(Out{view_}));
  apply_settings();
  subscribe();
  follow_window();
  // The window may have got the focus before there was a view, when take_focus() could do nothing,
  // so it is passed on now.
  if (::GetFocus() == window_) take_focus();

  // Formatting turns the doubled braces of script_frame into single ones. Braces in start_script_
  // are left as they are, since it is an argument and not part of the format. WebView2 runs the
  // script in frames as well, hence its own test for the top window and the origin.
  const std::string script =
      fmt::format(script_frame, fmt::arg("origin", origin), fmt::arg("start_script", start_script_));
  check_result(view_->AddScriptToExecuteOnDocumentCreated(
      widen(script).c_str(), handler<ScriptAdded>(&WebView::on_script_added).get()));
}

// Settings take effect at the next navigation, so this has to come before the page is opened. Web
// messages are left at their default, which is on, because the page's transport needs them.
void WebView::apply_settings() {
  ComPtr<Settings> settings;
  check_result(view_->get_Settings(Out{settings}));
  check_result(settings->put_IsStatusBarEnabled(FALSE));
  check_result(settings->put_AreDevToolsEnabled(FALSE));
  check_result(settings->put_AreHostObjectsAllowed(FALSE));
  check_result(settings->put_IsZoomControlEnabled(FALSE));
}

void WebView::subscribe() {
  // WebView2 raises WebResourceRequested only for addresses that match a filter; without this one
  // the page would be sought on the network.
  check_result(view_->AddWebResourceRequestedFilter(widen(origin + "/*").c_str()));
  check_result(
      view_->add_WebResourceRequested(handler<ResourceRequested>(&WebView::on_resource_requested).get()));
  check_result(view_->add_FrameNavigationStarting(make_handler<NavigationStarting>(refuse_frame).get()));
  check_result(view_->add_PermissionRequested(make_handler<PermissionRequested>(decide_permission).get()));
  check_result(view_->add_WebMessageReceived(handler<MessageReceived>(&WebView::on_message).get()));
  check_result(view_->add_NavigationStarting(handler<NavigationStarting>(&WebView::on_navigation).get()));
  check_result(view_->add_NewWindowRequested(handler<NewWindowRequested>(&WebView::on_new_window).get()));
  check_result(view_->add_ProcessFailed(handler<ProcessFailed>(&WebView::on_process_failed).get()));
}

void WebView::close() {
  // With `view_` empty, post_message() and a late on_script_added() do nothing. The controller is
  // moved out before it is closed, so calls that arrive meanwhile find none, and a second close()
  // has no effect.
  view_.reset();
  if (const auto controller = std::move(controller_)) controller->Close();
}

// A page opened any earlier could start without its script.
void WebView::on_script_added(HRESULT result, const wchar_t*) {
  if (FAILED(result)) return give_up_on_web_runtime(result);
  if (view_) check_result(view_->Navigate(widen(origin + "/index.html").c_str()));
}

// WebView2 raises this for the top frame alone.
void WebView::on_message(View*, WebMessageReceivedEventArgs* event) {
  if (!is_ours(read_text(*event, &WebMessageReceivedEventArgs::get_Source))) return;
  const std::string text = read_text(*event, &WebMessageReceivedEventArgs::TryGetWebMessageAsString);
  // The drop script posts an empty string with the files attached, so an empty text means that
  // there may be files to look for. An empty message without files is ignored.
  if (!text.empty()) return callbacks_.on_message(text);
  if (auto files = attached_files(*event); !files.empty()) callbacks_.on_file_drop(std::move(files));
}

void WebView::on_navigation(View*, NavigationStartingEventArgs* event) {
  const std::string url = read_text(*event, &NavigationStartingEventArgs::get_Uri);
  if (is_ours(url)) return;
  check_result(event->put_Cancel(TRUE));
  callbacks_.on_refused_navigation(url);
}

void WebView::on_new_window(View*, NewWindowRequestedEventArgs* event) {
  // Marked as handled without a window being supplied, the request opens nothing. Even an address
  // of our own goes to the callback here, unlike in on_navigation().
  check_result(event->put_Handled(TRUE));
  callbacks_.on_refused_navigation(read_text(*event, &NewWindowRequestedEventArgs::get_Uri));
}

// From the other kinds of failure WebView2 recovers by itself.
void WebView::on_process_failed(View*, ProcessFailedEventArgs* event) {
  ProcessFailedKind kind{};
  check_result(event->get_ProcessFailedKind(&kind));
  if (kind == ProcessFailedKind::renderer_exited) {
    log::warn("the page's renderer ended; reloading");
    // The start script is registered for every new document, so the reloaded page gets it again.
    check_result(view_->Reload());
  } else if (kind == ProcessFailedKind::browser_exited) {
    // The restart comes first: it removes the lost environment from the shared runtime, so that
    // the open() posted below gets the new one or waits for it. Posting lets this handler return
    // before a new view is made.
    restart_web_runtime(*environment_);
    close();
    post_to_ui([weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->open();
    });
  }
}

// From the environment that made the view: it may be answered by no other.
void WebView::on_resource_requested(View*, WebResourceRequestedEventArgs* event) {
  ComPtr<WebResourceRequest> request;
  check_result(event->get_Request(Out{request}));
  const std::string url = read_text(*request, &WebResourceRequest::get_Uri);
  if (!is_ours(url)) return;
  // The query and fragment are cut off first, then the origin: "/app.js?v=2#top" after the origin
  // is served as "/app.js".
  const std::string path = url.substr(0, url.find_first_of("?#")).substr(origin.size());
  respond(*environment_, *event, web_host().serve(path));
}

void WebView::post_message(const std::string& json) {
  // Messages sent before the view exists or after close() are dropped, not queued.
  if (view_) view_->PostWebMessageAsString(widen(json).c_str());
}

void WebView::follow_window() {
  if (!controller_) return;
  const bool minimised = ::IsIconic(window_);
  RECT bounds{};
  // A minimised window has no useful client area, so the view keeps its last bounds and is only
  // hidden.
  if (!minimised && ::GetClientRect(window_, &bounds)) controller_->put_Bounds(bounds);
  controller_->put_IsVisible(::IsWindowVisible(window_) && !minimised);
}

void WebView::window_moved() {
  // A move leaves the client area the same size, so the bounds do not change and WebView2 has to
  // be told; otherwise it could place popups by the old position.
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView::take_focus() {
  if (controller_) controller_->MoveFocus(MoveFocusReason::programmatic);
}

}  // namespace zelvik::platform
