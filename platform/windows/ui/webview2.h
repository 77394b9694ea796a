// The part of WebView2's binary interface that Zelvik uses, declared here so that the build needs no SDK.
// Each call shows its slot in the interface's table; IUnknown has slots 0 to 2.
#pragma once

#include <cstdint>

#include "platform/windows/com.h"

namespace zelvik::platform::webview2 {

// Calls a COM object by slot number instead of through declared virtual functions. The structs
// derived from it add no data and no virtual functions; they give names and argument types to the
// slots in use, and a gap in the numbers is a method not declared here.
class Interface : public IUnknown {
 protected:
  // The function's type is deduced from the arguments, and the compiler cannot compare it with the
  // real interface. A wrong slot or a parameter of another type still compiles and breaks at run
  // time, so the wrappers must take the interface's own types, such as BOOL and not bool.
  template <int slot, typename... Arguments>
  HRESULT call(Arguments... arguments) {
    using Method = HRESULT(STDMETHODCALLTYPE*)(Interface*, Arguments...);
    // A COM object starts with the address of its table, and its methods take the object as their
    // first argument. For get_Path, table[3] is the fourth entry, right after the three of
    // IUnknown.
    const Method* table = *reinterpret_cast<const Method* const*>(this);
    return table[slot](this, arguments...);
  }
};

/// What WebView2 calls back. Ours to implement; `Invoke` is slot 3.
template <IID id, typename First, typename Second>
struct Handler : IUnknown {
  static constexpr IID iid = id;
  // Must stay the first virtual function here: a virtual destructor or another method before it
  // would take slot 3.
  virtual HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) = 0;
};

struct File : Interface {
  static constexpr IID iid = guid("f2c19559-6bc1-4583-a757-90021be9afec");
  // The caller frees the texts that these getters hand out, with CoTaskMemFree.
  HRESULT get_Path(wchar_t** path) { return call<3>(path); }
};

struct ObjectCollectionView : Interface {
  HRESULT get_Count(UINT32* count) { return call<3>(count); }
  // Indexes run from 0 to count - 1. An item comes as IUnknown, so it has to be asked for File by
  // its iid.
  HRESULT GetValueAtIndex(UINT32 index, IUnknown** value) { return call<4>(index, value); }
};

struct WebMessageReceivedEventArgs : Interface {
  HRESULT get_Source(wchar_t** uri) { return call<3>(uri); }
  HRESULT TryGetWebMessageAsString(wchar_t** text) { return call<5>(text); }
};

// Reached by QueryInterface from the first event object; a runtime too old to have it refuses.
// Slots 3 to 5 belong to the first version, so its own begin at 6.
struct WebMessageReceivedEventArgs2 : Interface {
  static constexpr IID iid = guid("06fc7ab7-c90c-4297-9389-33ca01cf6d5e");
  HRESULT get_AdditionalObjects(ObjectCollectionView** objects) { return call<6>(objects); }
};

struct NavigationStartingEventArgs : Interface {
  HRESULT get_Uri(wchar_t** uri) { return call<3>(uri); }
  HRESULT put_Cancel(BOOL cancel) { return call<8>(cancel); }
};

struct NewWindowRequestedEventArgs : Interface {
  HRESULT get_Uri(wchar_t** uri) { return call<3>(uri); }
  HRESULT put_Handled(BOOL handled) { return call<6>(handled); }
};

enum class PermissionKind : int { clipboard_read = 6 };
enum class PermissionState : int { allow = 1, deny = 2 };

struct PermissionRequestedEventArgs : Interface {
  HRESULT get_PermissionKind(PermissionKind* kind) { return call<4>(kind); }
  HRESULT put_State(PermissionState state) { return call<7>(state); }
};

// After renderer_exited the view still exists and can Reload; after browser_exited it is closed,
// and a new controller is needed.
enum class ProcessFailedKind : int { browser_exited = 0, renderer_exited = 1 };

struct ProcessFailedEventArgs : Interface {
  HRESULT get_ProcessFailedKind(ProcessFailedKind* kind) { return call<3>(kind); }
};

struct WebResourceRequest : Interface {
  HRESULT get_Uri(wchar_t** uri) { return call<3>(uri); }
};

// Has no methods here because it is only passed on, from CreateWebResourceResponse to
// put_Response.
struct WebResourceResponse : Interface {};

struct WebResourceRequestedEventArgs : Interface {
  HRESULT get_Request(WebResourceRequest** request) { return call<3>(request); }
  HRESULT put_Response(WebResourceResponse* response) { return call<5>(response); }
};

/// What the program tells WebView2 as it starts it. Ours to implement: WebView2 asks for it by its id and
/// reads it through the getters, and frees the texts that they hand out with CoTaskMemFree.
struct EnvironmentOptions : IUnknown {
  static constexpr IID iid = guid("2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5");
  // Here WebView2 calls us, so these are real virtual functions and their order decides their
  // slots. Each has to stay declared, used or not, since leaving one out moves those after it.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(wchar_t** arguments) = 0;         // 3
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(const wchar_t* arguments) = 0;    // 4
  virtual HRESULT STDMETHODCALLTYPE get_Language(wchar_t** language) = 0;                            // 5
  virtual HRESULT STDMETHODCALLTYPE put_Language(const wchar_t* language) = 0;                       // 6
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(wchar_t** version) = 0;       // 7
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(const wchar_t* version) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;     // 9
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;      // 10
};

// The handler aliases need these names before the structs can be defined, as the structs' methods
// take those handlers.
struct Environment;
struct Controller;
struct View;

using EnvironmentCreated = Handler<guid("4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d"), HRESULT, Environment*>;
using ControllerCreated = Handler<guid("6c4819f3-c9b7-4260-8127-c9f5bde7f68c"), HRESULT, Controller*>;
using ScriptAdded = Handler<guid("b99369f3-9b11-47b5-bc6f-8e7895fcea17"), HRESULT, const wchar_t*>;
using MessageReceived =
    Handler<guid("57213f19-00e6-49fa-8e07-898ea01ecbd2"), View*, WebMessageReceivedEventArgs*>;
using NavigationStarting =
    Handler<guid("9adbe429-f36d-432b-9ddc-f8881fbd76e3"), View*, NavigationStartingEventArgs*>;
using NewWindowRequested =
    Handler<guid("d4c185fe-c81c-4989-97af-2d3fa7ab5651"), View*, NewWindowRequestedEventArgs*>;
using PermissionRequested =
    Handler<guid("15e1c6a3-c72a-4df3-91d7-d097fbec6bfd"), View*, PermissionRequestedEventArgs*>;
using ProcessFailed = Handler<guid("79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1"), View*, ProcessFailedEventArgs*>;
using ResourceRequested =
    Handler<guid("ab00b74c-15f1-4646-80e8-e76341d25d71"), View*, WebResourceRequestedEventArgs*>;

// Getter and setter alternate from slot 3, so setters have even slots. Changes count from the next
// navigation.
struct Settings : Interface {
  HRESULT put_IsStatusBarEnabled(BOOL on) { return call<10>(on); }
  HRESULT put_AreDevToolsEnabled(BOOL on) { return call<12>(on); }
  HRESULT put_AreHostObjectsAllowed(BOOL on) { return call<16>(on); }
  HRESULT put_IsZoomControlEnabled(BOOL on) { return call<18>(on); }
};

struct View : Interface {
  HRESULT get_Settings(Settings** settings) { return call<3>(settings); }
  HRESULT Navigate(const wchar_t* uri) { return call<5>(uri); }
  HRESULT add_NavigationStarting(NavigationStarting* handler) { return subscribe<7>(handler); }
  // NavigationStarting speaks for the top document alone; frames inside it report here.
  HRESULT add_FrameNavigationStarting(NavigationStarting* handler) { return subscribe<17>(handler); }
  HRESULT add_PermissionRequested(PermissionRequested* handler) { return subscribe<23>(handler); }
  HRESULT add_ProcessFailed(ProcessFailed* handler) { return subscribe<25>(handler); }
  // The script runs in each new document before the page's own. It is sure to be registered only
  // once `done` is called, so a navigation begun earlier may miss it.
  HRESULT AddScriptToExecuteOnDocumentCreated(const wchar_t* script, ScriptAdded* done) {
    return call<27>(script, done);
  }
  HRESULT Reload() { return call<31>(); }
  HRESULT PostWebMessageAsString(const wchar_t* text) { return call<33>(text); }
  HRESULT add_WebMessageReceived(MessageReceived* handler) { return subscribe<34>(handler); }
  HRESULT add_NewWindowRequested(NewWindowRequested* handler) { return subscribe<44>(handler); }
  HRESULT add_WebResourceRequested(ResourceRequested* handler) { return subscribe<55>(handler); }
  // add_WebResourceRequested alone brings no events; a request is reported only if its address
  // matches a filter added here.
  HRESULT AddWebResourceRequestedFilter(const wchar_t* pattern) { return call<57>(pattern, all_contexts); }

 private:
  static constexpr int all_contexts = 0;

  /// The token is not kept: closing the controller releases every handler.
  template <int slot>
  HRESULT subscribe(IUnknown* handler) {
    std::int64_t token = 0;
    // Only addresses cross here, so IUnknown* is enough; the typed add_ methods above keep a
    // handler from being given to the wrong event.
    return call<slot>(handler, &token);
  }
};

enum class MoveFocusReason : int { programmatic = 0 };

struct Controller : Interface {
  HRESULT put_IsVisible(BOOL visible) { return call<4>(visible); }
  HRESULT put_Bounds(RECT bounds) { return call<6>(bounds); }
  HRESULT MoveFocus(MoveFocusReason reason) { return call<12>(reason); }
  // The control cannot see its parent move, and would open popups such as dropdown lists at the
  // old place.
  HRESULT NotifyParentWindowPositionChanged() { return call<23>(); }
  HRESULT Close() { return call<24>(); }
  HRESULT get_CoreWebView2(View** view) { return call<25>(view); }
};

struct Environment : Interface {
  // Returns before the controller exists; `done` gets it later, through the calling thread's
  // message loop.
  HRESULT CreateCoreWebView2Controller(HWND parent, ControllerCreated* done) { return call<3>(parent, done); }
  HRESULT CreateWebResourceResponse(IStream* content, int status, const wchar_t* reason,
                                    const wchar_t* headers, WebResourceResponse** response) {
    return call<4>(content, status, reason, headers, response);
  }
};

/// The one export of WebView2Loader.dll that we call.
inline constexpr char create_environment_name[] = "CreateCoreWebView2EnvironmentWithOptions";
using CreateEnvironment = HRESULT STDAPICALLTYPE(const wchar_t* browser_folder, const wchar_t* data_folder,
                                                 EnvironmentOptions* options, EnvironmentCreated* done);
// Error 2, ERROR_FILE_NOT_FOUND, in HRESULT form: 0x8007 in the upper half marks a failed Win32
// call.
inline constexpr auto no_runtime_installed = static_cast<HRESULT>(0x80070002);

}  // namespace zelvik::platform::webview2
