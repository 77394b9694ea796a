// A COM object made of nothing but numbered slots. It reports what real WebView2 would punish: a slot
// that means something else, a call from another thread, a call after the last release.
#pragma once

#include "tests/stand-ins/windows/test_line.h"

#include <objbase.h>

#include <array>
#include <functional>
#include <map>
#include <utility>

namespace zelvik::stand_in {

/// In the 64-bit calling convention every argument is one word; a larger structure is passed by address.
struct Argument {
  uintptr_t word;

  int number() const { return static_cast<int>(word); }
  bool flag() const { return number() != 0; }
  std::string text() const { return narrow(reinterpret_cast<const wchar_t*>(word)); }
  template <typename T>
  T* pointer() const {
    return reinterpret_cast<T*>(word);
  }
  template <typename T>
  void receive(T value) const {
    *pointer<T>() = value;
  }
  void receive_text(std::string_view text) const {
    const std::wstring wide = widen(text);
    const size_t size = (wide.size() + 1) * sizeof(wchar_t);
    receive(std::memcpy(CoTaskMemAlloc(size), wide.c_str(), size));
  }
};

using Arguments = std::array<Argument, 5>;
using Slots = std::map<int, std::function<void(const Arguments&)>>;

void report_violation(const std::string& text);

inline IID parse_id(std::string_view text) {
  IID id{};
  IIDFromString((L"{" + widen(text) + L"}").c_str(), &id);
  return id;
}

class ComObject {
 public:
  /// Objects are never freed, so that a late call is reported instead of corrupting memory.
  static ComObject* create(std::string name, Slots slots, std::string_view id = "") {
    return new ComObject(std::move(name), std::move(slots), parse_id(id));
  }

  ComObject* retain() {
    ++references_;
    return this;
  }
  void release() { --references_; }

 private:
  using Method = HRESULT (*)(ComObject*, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
  static constexpr int slot_count = 128;

  ComObject(std::string name, Slots slots, IID id)
      : table_(make_table(std::make_integer_sequence<int, slot_count>{})),
        name_(std::move(name)),
        slots_(std::move(slots)),
        id_(id) {}

  template <int... slot>
  static const Method* make_table(std::integer_sequence<int, slot...>) {
    static const Method table[] = {
        [](ComObject* self, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e) {
          return self->dispatch(slot, {{{a}, {b}, {c}, {d}, {e}}});
        }...};
    return table;
  }

  HRESULT dispatch(int slot, const Arguments& arguments) {
    const std::string call = name_ + " slot " + std::to_string(slot);
    if (references_ <= 0) report_violation(call + " called after the last release");
    if (GetCurrentThreadId() != thread_) report_violation(call + " called from another thread");
    if (slot == 0) return query(*arguments[0].pointer<IID>(), arguments[1]);
    if (slot == 1) return ++references_;
    if (slot == 2) return --references_;

    const auto method = slots_.find(slot);
    if (method == slots_.end()) {
      report_violation(call + " is not a call that the stand-in knows");
      return E_NOTIMPL;
    }
    method->second(arguments);
    return S_OK;
  }

  HRESULT query(const IID& id, Argument result) {
    const bool known = id == IID_IUnknown || id == id_;
    result.receive(known ? retain() : nullptr);
    return known ? S_OK : E_NOINTERFACE;
  }

  const Method* table_;  // First, where COM looks for it.
  std::string name_;
  Slots slots_;
  IID id_;
  long references_ = 1;
  DWORD thread_ = GetCurrentThreadId();
};

/// One of the program's handlers, asked for by its interface id as WebView2 may do.
class Handler {
 public:
  Handler() = default;
  Handler(Argument argument, std::string_view id) {
    if (FAILED(
            argument.pointer<IUnknown>()->QueryInterface(parse_id(id), reinterpret_cast<void**>(&target_)))) {
      report_violation("a handler is not of the interface " + std::string(id));
    }
  }

  template <typename First, typename Second>
  void invoke(First first, Second second) const {
    if (!target_) return;
    using Invoke = HRESULT (*)(IUnknown*, First, Second);
    (*reinterpret_cast<Invoke**>(target_))[3](target_, first, second);
  }

  void release() const {
    if (target_) target_->Release();
  }

 private:
  IUnknown* target_ = nullptr;
};

}  // namespace zelvik::stand_in
