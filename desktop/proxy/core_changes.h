// The changes that a user makes to one setting of the running core, its mode or its node.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

#include "base/clock.h"
#include "base/survive.h"
#include "base/tasks.h"

namespace zelvik::proxy {

enum class ChangeOutcome { made, unanswered, overtaken };

/// A core that is stopped or busy takes a request long after it was sent, even after a newer one, so
/// a request that the desktop no longer waits for may still change the core. Here one request at a time
/// is at the core and its answer is awaited for as long as the connection lasts; the next one carries
/// the newest value asked for, and those asked for in between are never sent. So the last change asked
/// for is the one that stays in effect.
template <class Value>
class CoreChanges {
 public:
  /// All but `send` and `announce` are called under this one's lock, in the order of the answers.
  struct Hooks {
    /// Makes the change at the core, or gives up at `stop`; fails when the core refuses it.
    std::function<void(const Value&, std::stop_token)> send;
    /// What the core made of `value`: `failure` is null when it made the change. `newest` tells that
    /// nothing else has been asked for since.
    std::function<void(const Value& value, const std::exception_ptr& failure, bool newest)> answered;
    /// The value asked for that the core has not answered yet, or none; after each ask and answer.
    std::function<void(const std::optional<Value>& pending)> show;
    /// After each ask and answer, outside every lock.
    std::function<void()> announce;
  };

  CoreChanges(std::string name, Tasks& tasks, Hooks hooks)
      : name_{std::move(name)}, tasks_{tasks}, hooks_{std::move(hooks)} {}

  /// Asks for `value`, and waits up to `limit` for the core to answer it; its refusal is thrown. The
  /// outcome is `overtaken` when something else was asked for meanwhile.
  ChangeOutcome ask(Value value, Duration limit) {
    std::unique_lock lock{mutex_};
    const std::uint64_t number = ++asked_;
    next_ = std::move(value);
    hooks_.show(next_);
    if (!sending_) {
      sending_ = true;
      tasks_.spawn(name_, [this](std::stop_token stop) { send_in_turn(stop); });
    }
    lock.unlock();
    hooks_.announce();
    lock.lock();
    changed_.wait_for(lock, limit,
                      [&] { return answered_ >= number || asked_ > number || dropped_ >= number; });
    if (answered_ == number) {
      if (failure_) std::rethrow_exception(failure_);
      return ChangeOutcome::made;
    }
    return asked_ > number ? ChangeOutcome::overtaken : ChangeOutcome::unanswered;
  }

  /// At the end of a connection: cuts the request at the core short and forgets what was asked for.
  void drop() {
    const std::scoped_lock lock{mutex_};
    dropped_ = asked_;
    next_.reset();
    cut_.request_stop();
    cut_ = {};
    hooks_.show(next_);
    changed_.notify_all();
  }

 private:
  void send_in_turn(std::stop_token exiting) {
    std::unique_lock lock{mutex_};
    while (next_) {
      const Value value = *next_;
      const std::uint64_t number = asked_;
      const std::stop_token cut = cut_.get_token();
      lock.unlock();
      std::exception_ptr failure;
      try {
        std::stop_source stop;
        const std::stop_callback on_exit{exiting, [&] { stop.request_stop(); }};
        const std::stop_callback on_cut{cut, [&] { stop.request_stop(); }};
        hooks_.send(value, stop.get_token());
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (exiting.stop_requested()) break;
      if (number <= dropped_) continue;
      // A newer wish for the value just made needs no request of its own.
      const bool newest = asked_ == number || (!failure && next_ == value);
      answered_ = newest ? asked_ : number;
      failure_ = failure;
      if (newest) next_.reset();
      // A failure here must not leave the asks after it unsent.
      survive(name_, [&] { hooks_.answered(value, failure, newest); });
      hooks_.show(next_);
      changed_.notify_all();
      lock.unlock();
      hooks_.announce();
      lock.lock();
    }
    sending_ = false;
  }

  const std::string name_;
  Tasks& tasks_;
  const Hooks hooks_;

  std::mutex mutex_;
  std::condition_variable changed_;
  /// The newest value asked for, until the core has answered it.
  std::optional<Value> next_;
  /// The number of the last ask, of the last one answered, and of the last one dropped.
  std::uint64_t asked_ = 0;
  std::uint64_t answered_ = 0;
  std::uint64_t dropped_ = 0;
  std::exception_ptr failure_;
  bool sending_ = false;
  std::stop_source cut_;
};

}  // namespace zelvik::proxy
