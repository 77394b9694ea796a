// An unbounded queue between threads: sending never waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace zelvik {

template <class T>
class Channel {
 public:
  /// False when the channel is closed; the item is then dropped.
  bool send(T item) {
    std::scoped_lock lock{mutex_};
    if (closed_) return false;
    items_.push_back(std::move(item));
    changed_.notify_one();
    return true;
  }

  /// Receivers still get what is queued, and nothing after that.
  void close() {
    std::scoped_lock lock{mutex_};
    closed_ = true;
    changed_.notify_all();
  }

  /// Waits for the next item. Nothing when the channel is closed and empty, or on a stop request.
  std::optional<T> receive(std::stop_token stop = {}) {
    std::unique_lock lock{mutex_};
    changed_.wait(lock, stop, [&] { return ready(); });
    return take();
  }

  std::optional<T> receive_for(std::chrono::milliseconds limit, std::stop_token stop = {}) {
    std::unique_lock lock{mutex_};
    changed_.wait_for(lock, stop, limit, [&] { return ready(); });
    return take();
  }

 private:
  bool ready() const { return closed_ || !items_.empty(); }

  std::optional<T> take() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> item{std::move(items_.front())};
    items_.pop_front();
    return item;
  }

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace zelvik
