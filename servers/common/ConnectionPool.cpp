/*
 * Lends out connections opened up front: Acquire takes one from the free list, and the Lease's
 * destructor hands it back through Return, waking one waiter.
 */
#include "servers/common/ConnectionPool.h"

namespace sql {

ConnectionPool::ConnectionPool(std::string url, int size) : url_(std::move(url)) {
  // At least one is opened, even for a size of 0, so front() below exists.
  for (int i = 0; i < (size > 0 ? size : 1); ++i) free_.push_back(Open(url_));
  dialect_ = free_.front()->dialect();
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_ptr<Connection> connection;
  {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !free_.empty(); });
    connection = std::move(free_.back());
    free_.pop_back();
  }
  // Checked after the lock is released, so a slow reconnect doesn't hold up other threads.
  if (!connection->healthy()) {
    try {
      connection = Open(url_);
    } catch (...) {
      // The broken connection goes back, or each failed reconnect would shrink the pool for good;
      // its next user tries again.
      Return(std::move(connection));
      throw;
    }
  }
  return Lease(*this, std::move(connection));
}

void ConnectionPool::Return(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(connection));
  }
  available_.notify_one();
}

}  // namespace sql
