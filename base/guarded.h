// A value shared between threads that cannot be reached without its lock.
#pragma once

#include <mutex>
#include <utility>

namespace zelvik {

template <class T>
class Guarded {
 public:
  /// Holds the lock for as long as it lives: `state.lock()->phase = …`.
  template <class Value>
  class Locked {
   public:
    Locked(std::mutex& mutex, Value& value) : lock_{mutex}, value_{value} {}
    Value* operator->() const { return &value_; }
    Value& operator*() const { return value_; }

   private:
    std::scoped_lock<std::mutex> lock_;
    Value& value_;
  };

  Guarded() = default;
  explicit Guarded(T value) : value_{std::move(value)} {}

  Locked<T> lock() { return {mutex_, value_}; }
  Locked<const T> lock() const { return {mutex_, value_}; }

  T get() const { return *lock(); }
  /// The old value is destroyed after the lock is released.
  void set(T value) { exchange(std::move(value)); }
  T exchange(T value) { return std::exchange(*lock(), std::move(value)); }

  /// Runs `action` on the value under the lock and answers a copy of its result.
  auto with(auto&& action) { return action(*lock()); }
  auto with(auto&& action) const { return action(*lock()); }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace zelvik
