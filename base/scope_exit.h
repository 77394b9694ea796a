// Runs a clean-up when a scope is left, whichever way.
#pragma once

#include <utility>

namespace zelvik {

template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  /// `action` must not throw.
  explicit ScopeExit(Action action) : action_{std::move(action)} {}
  ScopeExit(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) action_();
  }

  void dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace zelvik
