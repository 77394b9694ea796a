// Background work: plain blocking functions on a pool of threads that grows as needed.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace zelvik {

/// Owns the tasks it starts. Declare it as the last member of the object they use: its destructor
/// asks them to stop and waits for them, while the other members still exist.
class Tasks {
 public:
  Tasks();
  Tasks(const Tasks&) = delete;
  ~Tasks();

  /// Starts `task` without waiting for any other. A failure is logged as "<name> failed: <causes>".
  /// Once the destructor has begun, nothing new is started.
  void spawn(std::string name, std::function<void(std::stop_token)> task);

  void spawn(std::string name, std::invocable auto task) {
    spawn(std::move(name), [task = std::move(task)](std::stop_token) mutable { task(); });
  }

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
};

}  // namespace zelvik
