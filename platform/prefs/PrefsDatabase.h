#pragma once
// The preference file: one SQLite database with a table for each store, one row per key
// (key, type, value). Every write is a single auto-committed statement in WAL mode with full
// sync, so it is on disk when it returns and a crash leaves each row at its old or its new value.
// Statements are prepared once the tables are made. Internal to the preference stores; not
// thread-safe (the stores call it under their lock).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace prefs {

enum class PrefTableId { Plain = 0, Protected = 1 };

// Bytes stored as a BLOB rather than as TEXT.
struct Blob {
  std::string bytes;
};
// A value column as SQLite holds it; monostate is NULL.
using StoredValue = std::variant<std::monostate, int64_t, double, std::string, Blob>;

struct StoredRow {
  std::string key;
  int64_t kind = 0;
  StoredValue value;
};

class PrefsDatabase {
 public:
  PrefsDatabase() = default;
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;
  ~PrefsDatabase();

  // What a file holds before its tables are made.
  struct Contents {
    bool empty = true;                  // no table at all: a new or emptied file
    bool hasTable[2] = {false, false};  // by PrefTableId
  };

  // Opens or creates the file at `path` in write-ahead mode, without touching its tables. Empty on
  // success, else the reason (the database is then closed). Pair with CreateTables.
  std::string Open(const std::string& path);
  // Which of the stores' tables the open file has. Empty on success, else the reason.
  std::string Inspect(Contents& contents);
  // Makes whichever table is missing and prepares the writes. Empty on success, else the reason.
  std::string CreateTables();
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  // Every row of `table`. False with `error` set when the table cannot be read.
  bool ReadAll(PrefTableId table, std::vector<StoredRow>& rows, std::string& error);
  // Writes `rows` as they were read, all or none, in one durable transaction. False with `error`
  // set.
  bool InsertAll(PrefTableId table, const std::vector<StoredRow>& rows, std::string& error);
  // Inserts or replaces the row of `key` in one durable statement. False with `error` set.
  bool Upsert(PrefTableId table, std::string_view key, int64_t kind, const StoredValue& value,
              std::string& error);
  // Removes the row of `key` (none is fine). False with `error` set.
  bool Delete(PrefTableId table, std::string_view key, std::string& error);
  // Removes every row of `table`. False with `error` set.
  bool Clear(PrefTableId table, std::string& error);

  // Starts one transaction that the writes join until EndTransaction. Empty on success, else the
  // reason (the writes then stay single statements).
  std::string BeginTransaction();
  // Commits the transaction, or rolls it back when one of its writes failed. Empty when it is on
  // disk, else the reason (nothing of it is). Nothing to do outside a transaction.
  std::string EndTransaction();
  bool inTransaction() const { return inTransaction_; }

 private:
  struct Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
  };
  std::string Configure();
  std::string Exec(const std::string& sql);
  std::string Prepare(const char* sql, sqlite3_stmt** statement);
  bool Run(sqlite3_stmt* statement, std::string& error);
  Statements& For(PrefTableId table) { return statements_[static_cast<int>(table)]; }

  sqlite3* db_ = nullptr;
  Statements statements_[2];
  bool inTransaction_ = false;
  std::string transactionError_;  // the first failed write of the open transaction
};

}  // namespace prefs
