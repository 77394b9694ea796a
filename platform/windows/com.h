// COM: results, references, apartments and interface ids.
#pragma once

#include "platform/windows/win32.h"

#include <objbase.h>

#include <atomic>
#include <cstdint>

namespace zelvik::platform {

inline void check_result(HRESULT result) {
  if (FAILED(result)) fail_with_last_error(static_cast<DWORD>(result));
}

inline void release_reference(IUnknown* object) { object->Release(); }

/// One reference to an object. Fill it with `Out{pointer}`.
template <class Interface>
using ComPtr = Owned<Interface*, release_reference>;

/// Memory that COM hands out for the caller to free.
template <class Pointer>
using ComMemory = Owned<Pointer, ::CoTaskMemFree>;

/// A reference of our own to an object that we were only lent.
template <class Interface>
ComPtr<Interface> retain(Interface* object) {
  object->AddRef();
  return ComPtr<Interface>{object};
}

/// IUnknown for an object of ours that implements one interface with a static `iid`, such as a handler
/// that a component calls back: it counts its references, and deletes itself as `Self` with the last one.
template <class Self, class Interface>
class Implements : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID wanted, void** result) override {
    const bool known = wanted == Interface::iid || wanted == IID_IUnknown;
    *result = known ? retain<IUnknown>(this).release() : nullptr;
    return known ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }

 private:
  std::atomic<ULONG> references_ = 1;
};

template <class Interface>
ComPtr<Interface> create_object(const CLSID& class_id) {
  ComPtr<Interface> object;
  check_result(::CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface),
                                  Out{object}.untyped()));
  return object;
}

/// Another interface of the same object; null when it has none such.
template <class Interface>
ComPtr<Interface> query(IUnknown& object, const IID& id) {
  ComPtr<Interface> result;
  object.QueryInterface(id, Out{result}.untyped());
  return result;
}

/// Lets the current thread use COM, in a single-threaded apartment as the shell requires. A thread that
/// is in an apartment already stays there.
class ComApartment {
 public:
  ComApartment() = default;
  ComApartment(const ComApartment&) = delete;
  ~ComApartment() {
    if (entered_) ::CoUninitialize();
  }

 private:
  bool entered_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
};

/// An id from its usual spelling, in lower case.
consteval GUID guid(const char (&text)[37]) {
  const auto hex = [&](int start, int digits) {
    std::uint32_t value = 0;
    for (const char c : std::string_view{text}.substr(start, digits))
      value = value * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
    return value;
  };
  const auto word = [&](int start) { return static_cast<WORD>(hex(start, 4)); };
  const auto byte = [&](int start) { return static_cast<BYTE>(hex(start, 2)); };
  return {hex(0, 8),
          word(9),
          word(14),
          {byte(19), byte(21), byte(24), byte(26), byte(28), byte(30), byte(32), byte(34)}};
}

}  // namespace zelvik::platform
