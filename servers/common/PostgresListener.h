#pragma once
// Listens on a PostgreSQL notification channel from a connection and a thread of its own.
// Notifications sent inside a transaction are delivered only when it commits, so a listener
// hears of each committed change once; but none are kept for a listener that is not connected,
// so whoever relies on hearing every change must drop what it knows when `lost` is called and
// may trust what it learns again only after `listening` is called.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace sql {

class PostgresListener {
 public:
  struct Handlers {
    std::function<void()> listening;  // LISTEN is in force (again): notifications from now on arrive
    std::function<void()> lost;       // the connection broke: notifications may have been missed
    std::function<void(const std::string& payload)> notified;
  };

  // Connects to `url` and listens on `channel` (a plain identifier), reconnecting after a loss.
  // The handlers run on the listener's thread, one at a time.
  PostgresListener(std::string url, std::string channel, Handlers handlers);
  ~PostgresListener();
  PostgresListener(const PostgresListener&) = delete;
  PostgresListener& operator=(const PostgresListener&) = delete;

 private:
  void Run();

  std::string url_, channel_;
  Handlers handlers_;
  std::atomic<bool> stop_{false};
  int wake_[2] = {-1, -1};  // a pipe that interrupts the wait when stopping
  std::thread thread_;
};

}  // namespace sql
