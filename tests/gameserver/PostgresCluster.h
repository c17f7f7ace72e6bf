#pragma once
// A throw-away PostgreSQL cluster for the tests of one process: initdb and pg_ctl in a fresh
// temporary folder, on 127.0.0.1 and a free port, run as the unprivileged "postgres" user when
// the tests run as root. It starts on first use and stops when the process ends, and a watchdog
// stops it too if the process dies. DRAVO_TEST_POSTGRES_URL names an existing server instead.
#include <string>

namespace test_support {

class PostgresCluster {
 public:
  // The tests' cluster skips fsync, which they do not need; a durable one (for benches) keeps it.
  static PostgresCluster& Shared(bool durable = false);
  bool ok() const { return !adminUrl_.empty(); }
  // Why the cluster could not start.
  const std::string& error() const { return error_; }
  // A new empty database on the cluster; its URL.
  std::string NewDatabase();
  ~PostgresCluster();

 private:
  explicit PostgresCluster(bool durable);
  bool Start(bool durable);
  std::string folder_, bin_, asUser_, adminUrl_, error_;
  int databases_ = 0;
};

}  // namespace test_support
