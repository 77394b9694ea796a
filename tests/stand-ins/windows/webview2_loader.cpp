// A stand-in WebView2Loader.dll, since Wine has no WebView2. It draws nothing: it tells the test what the
// program asks of each view, and raises the events that the test asks for. webview.ts is its other half.

#include <memory>
#include <thread>

#include "base/encoding.h"
#include "tests/stand-ins/windows/com_object.h"

namespace zelvik::stand_in {
namespace {

TestLine& test() {
  // Never destroyed, because the detached reader thread may still use it while the process exits.
  // The first call connects to the test.
  static auto* line = new TestLine("ZELVIK_STAND_IN_WEBVIEW");
  return *line;
}

// The window through which work reaches the program's thread. It must exist before `later` is
// called, as `start_once` sees to.
HWND mailbox = nullptr;

/// Like the real one, the stand-in calls back only from the program's message loop.
void later(std::function<void()> work) {
  // The function travels as a bare pointer, and `run_posted_work` takes ownership of it.
  PostMessageW(mailbox, WM_APP, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
}

LRESULT CALLBACK run_posted_work(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The messages sent during creation must reach the default procedure; answering them with 0
  // would make `CreateWindowW` fail.
  if (message != WM_APP) return DefWindowProcW(window, message, wparam, lparam);
  const std::unique_ptr<std::function<void()>> work{reinterpret_cast<std::function<void()>*>(lparam)};
  (*work)();
  return 0;
}

/// Hands a new object to a completion handler. What the handler does not retain is gone afterwards.
void complete(Handler done, ComObject* result) {
  // The object starts with one reference, which is dropped after the call, along with the one that
  // `Handler` took by its query.
  later([=] {
    done.invoke(S_OK, result);
    done.release();
    result->release();
  });
}

auto answer_text(std::string text) {
  return [text = std::move(text)](const Arguments& a) { a[0].receive_text(text); };
}

auto answer_number(int number) {
  return [number](const Arguments& a) { a[0].receive(number); };
}

// For the paths `a` and `b`, slot 3 answers 2, and slot 4 asked for index 1 gives a file whose
// slot 3 answers `b`. The paths are copied, since the program may keep the collection after the
// event.
ComObject* file_collection(const json& paths) {
  const auto file_at = [paths](const Arguments& a) {
    a[1].receive(ComObject::create("File", {{3, answer_text(paths.at(a[0].number()))}},
                                   "f2c19559-6bc1-4583-a757-90021be9afec"));
  };
  return ComObject::create("ObjectCollectionView",
                           {{3, answer_number(static_cast<int>(paths.size()))}, {4, file_at}});
}

// What each response was made of, by the object's address. Objects are never freed, so an address
// cannot come to mean another response.
std::map<ComObject*, json> responses;

/// The arguments of the event that the test describes. What the program sets on them goes into `outcome`.
ComObject* event_arguments(const json& event, json& outcome) {
  const std::string name = event["event"];
  const auto uri = answer_text(event.value("uri", ""));
  const auto kind = answer_number(event.value("kind", 0));
  // Makes a slot that records the number it is given: calling the `state` slot with 2 leaves
  // `{"state": 2}`. It holds `outcome` by reference, so `outcome` must outlive the handler's call.
  const auto set = [&outcome](const char* key) {
    return [&outcome, key](const Arguments& a) { outcome[key] = a[0].number(); };
  };

  if (name == "WebMessageReceived") {
    const auto objects = [files = event.value("files", json::array())](const Arguments& a) {
      a[0].receive(files.empty() ? nullptr : file_collection(files));
    };
    return ComObject::create(name, {{3, uri}, {5, answer_text(event["text"])}, {6, objects}},
                             "06fc7ab7-c90c-4297-9389-33ca01cf6d5e");
  }
  if (name == "WebResourceRequested") {
    const auto request = [uri](const Arguments& a) {
      a[0].receive(ComObject::create("Request", {{3, uri}}));
    };
    // Replaces the whole outcome with the recorded body, status and headers. If the program sets
    // no response, the outcome stays an empty object.
    const auto respond = [&outcome](const Arguments& a) { outcome = responses[a[0].pointer<ComObject>()]; };
    return ComObject::create(name, {{3, request}, {5, respond}});
  }
  if (name == "NewWindowRequested") return ComObject::create(name, {{3, uri}, {6, set("handled")}});
  if (name == "PermissionRequested") return ComObject::create(name, {{4, kind}, {7, set("state")}});
  if (name == "ProcessFailed") return ComObject::create(name, {{3, kind}});
  // Both navigation events end here: they share one handler interface and differ only in name.
  return ComObject::create(name, {{3, uri}, {8, set("cancel")}});
}

/// The browser process behind one environment. Once it has exited, the environment makes no more views.
struct Browser {
  bool exited = false;
};

// The `kind` of a `ProcessFailed` event that takes down every view of the environment, not just
// one.
constexpr int browser_exited = 0;

/// One view with its controller.
class Page {
 public:
  Page(int number, HWND parent, Browser& browser)
      : number_(number), parent_(parent), browser_(browser), view_(create_view()) {}

  Browser& browser() const { return browser_; }

  // The slots capture `this`, which holds because pages are never deleted. Slots 0 to 2 belong to
  // `IUnknown` and are answered by `ComObject` itself; a slot not listed is reported as a
  // violation.
  ComObject* create_controller() {
    const auto set_bounds = [this](const Arguments& a) {
      const RECT bounds = *a[0].pointer<RECT>();
      // Sends edges, not a size: the last two numbers are right and bottom.
      tell("Bounds", {bounds.left, bounds.top, bounds.right, bounds.bottom});
    };
    return ComObject::create("Controller",
                             {
                                 {4, tell_flag("IsVisible")},
                                 {6, set_bounds},
                                 {12, [this](const Arguments&) { tell("MoveFocus", true); }},
                                 {23, [](const Arguments&) {}},
                                 {24, [this](const Arguments&) { close(); }},
                                 {25, [this](const Arguments& a) { a[0].receive(view_->retain()); }},
                             });
  }

  // Calls the handler directly, so `outcome` is complete when `invoke` returns. An event without a
  // subscriber gives an empty object, just like one whose handler sets nothing.
  json raise(const json& event) {
    json outcome = json::object();
    const auto handler = handlers_.find(event["event"]);
    if (handler == handlers_.end()) return outcome;
    ComObject* arguments = event_arguments(event, outcome);
    Handler{handler->second}.invoke(view_, arguments);
    // Drops the creator's reference, so a program that uses the arguments later without retaining
    // them is reported.
    arguments->release();
    return outcome;
  }

 private:
  void tell(const char* call, const json& value) {
    test().send({{"page", number_}, {"call", call}, {"value", value}});
  }

  Slots::mapped_type tell_flag(const char* call) {
    return [this, call](const Arguments& a) { tell(call, a[0].flag()); };
  }

  Slots::mapped_type tell_text(const char* call) {
    return [this, call](const Arguments& a) { tell(call, a[0].text()); };
  }

  Slots::mapped_type subscribe(const char* event, const char* handler_id) {
    return [this, event, handler_id](const Arguments& a) {
      // Taking the handler also checks that it answers to `handler_id`. There is one handler for
      // each event name, so a later subscription takes the earlier one's place.
      handlers_[event] = Handler(a[0], handler_id);
      // The registration token is a 64-bit value, so the full width has to be written.
      a[1].receive(int64_t{1});
    };
  }

  /// The script counts only once its handler has been called: a page opened before that goes without it.
  void add_script(const Arguments& a) {
    // The text is copied and the handler retained now, because the program's pointers need not
    // outlive this call.
    later([this, script = a[0].text(), done = Handler(a[1], "b99369f3-9b11-47b5-bc6f-8e7895fcea17")] {
      tell("AddScript", script);
      done.invoke(S_OK, L"1");
      done.release();
    });
  }

  ComObject* create_settings() {
    return ComObject::create("Settings", {
                                             {10, tell_flag("IsStatusBarEnabled")},
                                             {12, tell_flag("AreDevToolsEnabled")},
                                             {16, tell_flag("AreHostObjectsAllowed")},
                                             {18, tell_flag("IsZoomControlEnabled")},
                                         });
  }

  ComObject* create_view() {
    // Runs while the page is being constructed, so it checks the window as it is at that moment.
    if (!IsWindow(parent_)) report_violation("a controller was asked for without a window");
    return ComObject::create(
        "View", {
                    {3, [this](const Arguments& a) { a[0].receive(create_settings()); }},
                    {5, tell_text("Navigate")},
                    {7, subscribe("NavigationStarting", "9adbe429-f36d-432b-9ddc-f8881fbd76e3")},
                    {17, subscribe("FrameNavigationStarting", "9adbe429-f36d-432b-9ddc-f8881fbd76e3")},
                    {23, subscribe("PermissionRequested", "15e1c6a3-c72a-4df3-91d7-d097fbec6bfd")},
                    {25, subscribe("ProcessFailed", "79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1")},
                    {27, [this](const Arguments& a) { add_script(a); }},
                    {31, [this](const Arguments&) { tell("Reload", true); }},
                    {33, tell_text("PostMessage")},
                    {34, subscribe("WebMessageReceived", "57213f19-00e6-49fa-8e07-898ea01ecbd2")},
                    {44, subscribe("NewWindowRequested", "d4c185fe-c81c-4989-97af-2d3fa7ab5651")},
                    {55, subscribe("WebResourceRequested", "ab00b74c-15f1-4646-80e8-e76341d25d71")},
                    {57, tell_text("ResourceFilter")},
                });
  }

  void close() {
    // The map is emptied before the handlers are released, so an event raised from then on finds
    // no subscriber.
    for (const auto& [event, handler] : std::exchange(handlers_, {})) handler.release();
    tell("Close", true);
  }

  int number_;
  HWND parent_;
  // Shared by all pages of one environment and never freed.
  Browser& browser_;
  std::map<std::string, Handler> handlers_;
  // Declared last because `create_view` reads `parent_`, and members are initialised in the order
  // of their declaration.
  ComObject* view_;
};

// A page's index is the number that the test knows it by, so pages are only ever appended.
std::vector<Page*> pages;

void create_controller(Browser& browser, const Arguments& a) {
  // Takes a reference at once, as the handler is called only after this function has returned.
  const Handler done(a[1], "6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
  if (browser.exited) {
    report_violation("a controller was asked of an environment whose browser has exited");
    return later([done] {
      // `invoke` builds the function's signature from its argument types, so the null needs the
      // type of an object pointer.
      done.invoke(HRESULT_FROM_WIN32(ERROR_INVALID_STATE), static_cast<ComObject*>(nullptr));
      done.release();
    });
  }
  // The size before the append is the new page's index: the first page is 0.
  auto* page = new Page(static_cast<int>(pages.size()), a[0].pointer<HWND__>(), browser);
  pages.push_back(page);
  complete(done, page->create_controller());
}

/// An exit of the browser process reaches every view that it had.
json raise(const json& event) {
  Page& page = *pages.at(event["page"]);
  if (event["event"] == "ProcessFailed" && event.value("kind", -1) == browser_exited) {
    // Set before any handler runs, so a handler that asks this environment for a new view is
    // already refused.
    page.browser().exited = true;
    for (Page* other : pages) {
      // The other views hear of it first, and their outcomes are dropped; the test gets the
      // outcome of the page it named.
      if (other != &page && &other->browser() == &page.browser()) other->raise(event);
    }
  }
  return page.raise(event);
}

std::string read_to_end(IStream* stream) {
  std::string bytes;
  char chunk[4096];
  // A null stream gives no bytes. A 5000-byte stream is read as 4096, then 904, then 0, which ends
  // the loop.
  for (ULONG count = 0; stream && SUCCEEDED(stream->Read(chunk, sizeof chunk, &count)) && count > 0;) {
    bytes.append(chunk, count);
  }
  return bytes;
}

void create_response(const Arguments& a) {
  ComObject* response = ComObject::create("Response", {});
  // The body is encoded because JSON text cannot carry arbitrary bytes. The stream is read now,
  // while the program's pointer is valid.
  responses[response] = {{"body", base64_encode(read_to_end(a[0].pointer<IStream>()))},
                         {"status", a[1].number()},
                         {"headers", a[3].text()}};
  a[4].receive(response);
}

void raise_events_from_test() {
  while (const auto event = test().receive()) {
    // Reading blocks, so it has a thread of its own, but the pages and the program's handlers
    // belong to the message loop. The `id` goes back with the outcome so that the test can match
    // the two.
    later([event = *event] { test().send({{"id", event["id"]}, {"outcome", raise(event)}}); });
  }
}

void start_once() {
  // Further environments share the first one's window and reader thread.
  if (mailbox) return;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = run_posted_work;
  window_class.lpszClassName = L"WebView2StandIn";
  RegisterClassW(&window_class);
  // A message-only window, never shown. Posted messages go to the thread that creates a window, so
  // this must run on the thread with the program's message loop.
  mailbox =
      CreateWindowW(window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // Started last, because the thread posts to `mailbox`.
  std::thread(raise_events_from_test).detach();
}

bool in_single_threaded_apartment() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  // The query fails on a thread where COM was not initialised, which therefore counts as no.
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

/// What WebView2 reads of the options it is given, read the same way: each text is the caller's to free.
json read_options(IUnknown* given) {
  if (!given) return nullptr;
  IUnknown* options = nullptr;
  if (FAILED(given->QueryInterface(parse_id("2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5"),
                                   reinterpret_cast<void**>(&options)))) {
    report_violation("the environment's options are not of their interface");
    return nullptr;
  }
  // A COM object begins with a pointer to its table of functions, so the getters can be called by
  // slot number.
  const auto table = *reinterpret_cast<void***>(options);
  const auto text = [&](int slot) -> json {
    wchar_t* value = nullptr;
    using Get = HRESULT (*)(IUnknown*, wchar_t**);
    // A getter that fails reads as null, but one that succeeds without a text reads as an empty
    // string.
    if (FAILED(reinterpret_cast<Get>(table[slot])(options, &value))) return nullptr;
    std::string narrowed = value ? narrow(value) : "";
    CoTaskMemFree(value);
    return narrowed;
  };
  BOOL single_sign_on = TRUE;
  using GetFlag = HRESULT (*)(IUnknown*, BOOL*);
  reinterpret_cast<GetFlag>(table[9])(options, &single_sign_on);
  json read = {{"additionalBrowserArguments", text(3)},
               {"language", text(5)},
               {"targetCompatibleBrowserVersion", text(7)},
               {"allowSingleSignOnUsingOSPrimaryAccount", single_sign_on != FALSE}};
  options->Release();
  return read;
}

}  // namespace

// Only tells the test; the call that broke the rule carries on.
void report_violation(const std::string& text) { test().send({{"violation", text}}); }

extern "C" __declspec(dllexport) HRESULT
    CreateCoreWebView2EnvironmentWithOptions(const wchar_t* /*browser_folder*/, const wchar_t* data_folder,
                                             IUnknown* options, void* done) {
  // Lets a test play a machine without the runtime: the call fails before any connection to the
  // test is made.
  if (std::getenv("ZELVIK_STAND_IN_NO_RUNTIME")) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  if (!in_single_threaded_apartment()) return CO_E_NOTINITIALIZED;
  // Must come before `complete`, which posts to the window made here.
  start_once();
  test().send({{"dataFolder", narrow(data_folder)},
               {"commandLine", narrow(GetCommandLineW())},
               {"options", read_options(options)}});
  auto* browser = new Browser;
  const auto controller = [browser](const Arguments& a) { create_controller(*browser, a); };
  // The environment arrives through the handler, once the message loop runs; the return value says
  // only that the request was accepted.
  complete(Handler({reinterpret_cast<uintptr_t>(done)}, "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d"),
           ComObject::create("Environment", {{3, controller}, {4, create_response}}));
  return S_OK;
}

}  // namespace zelvik::stand_in
