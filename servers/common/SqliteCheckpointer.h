#pragma once
// Copies a SQLite file's write-ahead log back into the file on a thread of its own. SQLite
// would otherwise do it inside whichever commit crosses the log's size limit, with two fsyncs,
// while that writer holds the write lock and every other writer waits: a stall of milliseconds
// at random commits. A checkpoint here takes no write lock, so writers go on meanwhile.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace sql {

class SqliteCheckpointer {
 public:
  // One checkpointer per file, shared by the connections of this process that have it open;
  // it stops when the last of them lets it go.
  static std::shared_ptr<SqliteCheckpointer> ForFile(const std::string& path);
  explicit SqliteCheckpointer(const std::string& path);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  // Hands SQLite's log hook to this checkpointer on `db` (a connection to the same file).
  void Attach(sqlite3* db);

  // Log pages after which a commit asks for a checkpoint (SQLite's own default limit).
  static constexpr int kPages = 1000;
  // Should this thread fall far behind, the committing connection checkpoints itself, so the
  // log never grows without bound.
  static constexpr int kCommitterPages = 20 * kPages;

 private:
  static int OnCommit(void* self, sqlite3* db, const char* schema, int pages);
  void Request();
  void Loop();

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false, stopping_ = false;
  std::thread thread_;
};

}  // namespace sql
