#pragma once
// One writer at a time, served in the order they came. A plain mutex lets a thread that has
// just unlocked take the lock again before the woken waiter runs, so under steady writes a few
// unlucky requests wait many turns; here a waiter's wait is bounded by the writers ahead of it.
#include <condition_variable>
#include <deque>
#include <mutex>

namespace gameserver {

class WriterQueue {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    if (!busy_ && waiting_.empty()) {
      busy_ = true;
      return;
    }
    Waiter self;
    waiting_.push_back(&self);
    self.turn.wait(guard, [&] { return self.granted; });
  }

  // Hands the lock straight to the longest waiter, so none can overtake it.
  void unlock() {
    std::lock_guard guard(mutex_);
    if (waiting_.empty()) {
      busy_ = false;
      return;
    }
    Waiter* next = waiting_.front();
    waiting_.pop_front();
    next->granted = true;
    next->turn.notify_one();
  }

 private:
  struct Waiter {
    std::condition_variable turn;
    bool granted = false;
  };
  std::mutex mutex_;
  std::deque<Waiter*> waiting_;
  bool busy_ = false;
};

}  // namespace gameserver
