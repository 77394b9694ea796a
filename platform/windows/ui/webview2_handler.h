// Turns a function into one of the handlers that WebView2 calls back.
#pragma once

#include <functional>

#include "base/survive.h"
#include "platform/windows/ui/webview2.h"

namespace zelvik::platform::webview2 {

template <class Base>
class FunctionHandler;

template <IID id, class First, class Second>
class FunctionHandler<Handler<id, First, Second>> final
    : public Implements<FunctionHandler<Handler<id, First, Second>>, Handler<id, First, Second>> {
 public:
  explicit FunctionHandler(std::function<void(First, Second)> function) : function_{std::move(function)} {}

  HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) override {
    const auto alive = retain(this);  // The function may close the view, which releases its handlers.
    survive("web view event", [&] { function_(first, second); });
    return S_OK;
  }

 private:
  std::function<void(First, Second)> function_;
};

template <class Base>
ComPtr<Base> make_handler(auto function) {
  return ComPtr<Base>{new FunctionHandler<Base>{std::move(function)}};
}

}  // namespace zelvik::platform::webview2
