// SQLite behind sql::Connection: one file in WAL mode, so readers never wait for the writer.
// synchronous=NORMAL: a commit survives the process crashing at any instant and the file is never
// corrupted; only a power cut or kernel crash can take back the last commits (fsync at each
// commit costs milliseconds; PostgreSQL is the store for stronger guarantees at scale). Also
// prepared statements kept per connection, and a busy wait instead of an immediate failure
// when another connection holds the write lock.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>

#include "servers/common/Sql.h"
#include "servers/common/SqliteCheckpointer.h"

namespace sql {
namespace {

// SQLite makes a new file 0644 whatever the umask allows, and its -wal and -shm files copy that
// mode; a service whose umask lets its group write (a verifier beside the game server) needs the
// file to follow the umask, so it is made here first, empty, which SQLite takes for a new database.
void CreateFollowingUmask(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(const std::string& path) {
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    CreateFollowingUmask(path);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw Error("cannot open the SQLite file " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    RunScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=1073741824; PRAGMA cache_size=-16384;");
    checkpointer_ = SqliteCheckpointer::ForFile(path);
    checkpointer_->Attach(db_);
  }
  ~SqliteConnection() override {
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Dialect dialect() const override { return Dialect::Sqlite; }

  Result Run(std::string_view statement, const Params& params) override {
    sqlite3_stmt* stmt = Prepare(statement);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) Bind(stmt, static_cast<int>(i + 1), params[i]);
    Result result;
    int columns = sqlite3_column_count(stmt);
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        std::vector<std::optional<std::string>> cells(columns);
        for (int c = 0; c < columns; ++c) {
          int type = sqlite3_column_type(stmt, c);
          if (type == SQLITE_NULL) continue;
          if (type == SQLITE_FLOAT) {
            // SQLite's own text keeps 15 digits; the shortest exact text keeps the value.
            char buf[64];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, c));
            cells[c] = std::string(buf, end);
            continue;
          }
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          cells[c] = std::string(text, sqlite3_column_bytes(stmt, c));
        }
        result.rows.emplace_back(std::move(cells));
      } else if (rc == SQLITE_DONE) {
        break;
      } else {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw Error("SQLite: " + message, rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "BUSY" : "");
      }
    }
    result.affected = sqlite3_changes(db_);
    sqlite3_reset(stmt);
    return result;
  }

  void RunScript(std::string_view script) override {
    char* message = nullptr;
    if (sqlite3_exec(db_, std::string(script).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "unknown error";
      sqlite3_free(message);
      throw Error("SQLite: " + text);
    }
  }

 private:
  sqlite3_stmt* Prepare(std::string_view statement) {
    if (auto it = statements_.find(statement); it != statements_.end()) return it->second;
    std::string key(statement);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
      throw Error("SQLite cannot prepare \"" + key + "\": " + sqlite3_errmsg(db_));
    statements_.emplace(std::move(key), stmt);
    return stmt;
  }

  static void Bind(sqlite3_stmt* stmt, int index, const Param& param) {
    if (auto* i = std::get_if<std::int64_t>(&param)) sqlite3_bind_int64(stmt, index, *i);
    else if (auto* d = std::get_if<double>(&param)) sqlite3_bind_double(stmt, index, *d);
    else if (auto* s = std::get_if<std::string>(&param))
      sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (auto* b = std::get_if<Blob>(&param))
      sqlite3_bind_blob64(stmt, index, b->bytes.data(), b->bytes.size(), SQLITE_TRANSIENT);
    else sqlite3_bind_null(stmt, index);
  }

  sqlite3* db_ = nullptr;
  // Outlives db_'s hook: members are destroyed after the destructor body closes db_.
  std::shared_ptr<SqliteCheckpointer> checkpointer_;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path) {
  // Memory statistics take one global mutex on every allocation of every connection, which
  // serialises the request threads; servers never read them.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  return std::make_unique<SqliteConnection>(path);
}

}  // namespace sql
