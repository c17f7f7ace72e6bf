#pragma once
// A fixed set of database connections shared by the request threads. A request takes one for
// the length of its work; a broken connection is replaced on its next use.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "servers/common/Sql.h"

namespace sql {

class ConnectionPool {
 public:
  // Opens `size` connections to `url` now, so a bad URL fails at start-up. Throws Error.
  ConnectionPool(std::string url, int size);

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    ~Lease() {
      if (connection_) pool_->Return(std::move(connection_));
    }
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Connection> connection_;
  };

  // Waits for a free connection.
  Lease Acquire();
  Dialect dialect() const { return dialect_; }

 private:
  void Return(std::unique_ptr<Connection> connection);
  std::string url_;
  Dialect dialect_ = Dialect::Sqlite;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> free_;
};

}  // namespace sql
