/*
 * Moves checkpoint work from committing threads to one background thread per file. SQLite calls
 * OnCommit after a commit with the log's size in pages; a large enough log sets a flag under the
 * mutex and wakes Loop, which checkpoints through its own connection.
 */
#include "servers/common/SqliteCheckpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <map>

#include "servers/common/Log.h"

namespace sql {

std::shared_ptr<SqliteCheckpointer> SqliteCheckpointer::ForFile(const std::string& path) {
  static std::mutex mutex;
  // Weak pointers let a checkpointer end with its last user; an expired entry is replaced at the
  // next call for that path.
  static std::map<std::string, std::weak_ptr<SqliteCheckpointer>> running;
  std::lock_guard lock(mutex);
  if (auto existing = running[path].lock()) return existing;
  auto made = std::make_shared<SqliteCheckpointer>(path);
  running[path] = made;
  return made;
}

SqliteCheckpointer::SqliteCheckpointer(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // Without a connection of its own the committers keep checkpointing as SQLite always did.
    servers::LogWarning("cannot open " + path + " for checkpoints: " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 1000);
  thread_ = std::thread([this] { Loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the change cannot fall between Loop's test and its sleep, where the
    // wake-up would be lost.
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  // Loop uses this connection, so it is closed only after the join.
  sqlite3_close(db_);
}

void SqliteCheckpointer::Attach(sqlite3* db) {
  if (!db_) return;
  // Replaces SQLite's automatic checkpoint on this connection.
  sqlite3_wal_hook(db, &SqliteCheckpointer::OnCommit, this);
}

int SqliteCheckpointer::OnCommit(void* self, sqlite3* db, const char* schema, int pages) {
  // Tested first: 20000 pages or more are checkpointed on the committing thread, 1000 to 19999
  // only wake the background one.
  if (pages >= kCommitterPages) sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  else if (pages >= kPages) static_cast<SqliteCheckpointer*>(self)->Request();
  return SQLITE_OK;
}

void SqliteCheckpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    if (requested_) return;
    requested_ = true;
  }
  wake_.notify_one();
}

void SqliteCheckpointer::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return requested_ || stopping_; });
    if (stopping_) return;
    // Cleared before the work starts, so a commit during the checkpoint can ask for another round.
    requested_ = false;
    // Released so that Request, called from a commit, does not wait for the checkpoint.
    lock.unlock();
    // Passive: copies what no reader still needs and never blocks a reader or a writer.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) servers::LogWarning(std::string("checkpoint failed: ") + sqlite3_errmsg(db_));
    lock.lock();
  }
}

}  // namespace sql
