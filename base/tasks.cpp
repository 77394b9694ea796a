/*
 * Runs jobs from one queue on detached threads, with the pool's mutex guarding the queue, the
 * counters and the closing flag. A thread is added whenever running and queued jobs already claim
 * all existing ones, so a job need not wait for another to end. The destructor requests a stop and
 * then waits for the thread count to reach zero.
 */
#include "base/tasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/clock.h"
#include "base/error.h"
#include "base/log.h"

namespace zelvik {
namespace {

constexpr Duration idle_thread_lifetime = 10s;

struct Job {
  std::string name;
  std::function<void(std::stop_token)> body;
};

void run_job(Job job, std::stop_token stop) {
  try {
    job.body(std::move(stop));
  } catch (const std::exception& error) {
    log::warn("{} failed: {}", job.name, chain_of(error));
  }
}

}  // namespace

struct Tasks::Pool {
  std::mutex mutex;
  std::condition_variable work_or_stop;
  std::condition_variable thread_ended;
  std::deque<Job> queue;
  std::size_t threads = 0;
  std::size_t busy = 0;
  bool closing = false;
  std::stop_source stop;

  void work() {
    std::unique_lock lock{mutex};
    for (;;) {
      work_or_stop.wait_for(lock, idle_thread_lifetime, [&] { return closing || !queue.empty(); });
      // Reached with an empty queue after idling or on closing. Jobs still queued at closing are
      // run first, with their stop already requested.
      if (queue.empty()) break;
      Job job = std::move(queue.front());
      queue.pop_front();
      ++busy;
      lock.unlock();
      run_job(std::move(job), stop.get_token());
      lock.lock();
      --busy;
    }
    --threads;
    thread_ended.notify_all();
  }
};

Tasks::Tasks() : pool_{std::make_shared<Pool>()} {}

Tasks::~Tasks() {
  pool_->stop.request_stop();
  std::unique_lock lock{pool_->mutex};
  pool_->closing = true;
  pool_->work_or_stop.notify_all();
  pool_->thread_ended.wait(lock, [&] { return pool_->threads == 0; });
}

void Tasks::spawn(std::string name, std::function<void(std::stop_token)> task) {
  std::scoped_lock lock{pool_->mutex};
  if (pool_->closing) return;
  if (pool_->busy + pool_->queue.size() >= pool_->threads) {
    // The thread shares ownership of the pool, because it still unlocks the mutex after the
    // destructor may have seen zero threads.
    std::thread{[pool = pool_] { pool->work(); }}.detach();
    ++pool_->threads;
  }
  pool_->queue.push_back({std::move(name), std::move(task)});
  pool_->work_or_stop.notify_one();
}

}  // namespace zelvik
