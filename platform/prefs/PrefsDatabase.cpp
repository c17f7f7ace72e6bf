/*
 * Reads and writes the preference tables through one SQLite connection. Open sets up the
 * connection; Inspect and ReadAll then work on the file as it stands, and CreateTables must follow
 * before any write, because it prepares the statements that Upsert, Delete and Clear use. Those
 * three end in Run, which remembers the first failed step of an open transaction so that
 * EndTransaction rolls back instead of committing. Errors travel as text, where an empty string
 * means success.
 */
#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <string>

namespace prefs {
namespace {

// Indexed by PrefTableId, so the order must match that enum.
const char* const kTableNames[2] = {"plain_prefs", "protected_prefs"};

// The value column has no declared type, so SQLite keeps each value exactly as it was bound.
std::string CreateSql(const char* table) {
  return std::string("CREATE TABLE IF NOT EXISTS ") + table +
         " (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
}

// SQLITE_STATIC makes SQLite keep a pointer instead of a copy, so `value` must stay alive until
// the statement has run and its bindings are cleared. An empty string still binds as empty text,
// not as NULL, because std::string::data is not null.
int Bind(sqlite3_stmt* statement, int index, const StoredValue& value) {
  struct Binder {
    sqlite3_stmt* s;
    int i;
    int operator()(std::monostate) const { return sqlite3_bind_null(s, i); }
    int operator()(int64_t v) const { return sqlite3_bind_int64(s, i, v); }
    int operator()(double v) const { return sqlite3_bind_double(s, i, v); }
    int operator()(const std::string& v) const {
      return sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int operator()(const Blob& v) const {
      return sqlite3_bind_blob64(s, i, v.bytes.data(), v.bytes.size(), SQLITE_STATIC);
    }
  };
  return std::visit(Binder{statement, index}, value);
}

int BindKey(sqlite3_stmt* statement, std::string_view key) {
  return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// SQLite returns a null pointer for a zero-length blob, which becomes an empty string here. Taking
// the length from SQLite keeps zero bytes inside the data.
std::string ColumnBytes(sqlite3_stmt* statement, int column) {
  const void* data = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
              : std::string();
}

StoredValue ColumnValue(sqlite3_stmt* statement, int column) {
  // Text and blobs stay apart so that InsertAll can write a row back with the storage type it was
  // read with.
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
      return ColumnBytes(statement, column);
    case SQLITE_BLOB:
      return Blob{ColumnBytes(statement, column)};
    default:
      return std::monostate{};
  }
}

// Returns false so that a caller can set the error and leave in one statement.
bool NotOpen(std::string& error) {
  error = "the preference file is not open";
  return false;
}

}  // namespace

PrefsDatabase::~PrefsDatabase() { Close(); }

std::string PrefsDatabase::Open(const std::string& path) {
  Close();
  // NOMUTEX drops SQLite's own lock on the connection; the stores' lock has to keep threads apart.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  std::string error;
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and must be closed;
    // it is null only when memory ran out.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  } else {
    error = Configure();
  }
  if (!error.empty()) Close();
  return error;
}

std::string PrefsDatabase::Configure() {
  sqlite3_extended_result_codes(db_, 1);
  // Another process briefly holding the file (a backup, a second launch) should not fail a write.
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_stmt* mode = nullptr;
  std::string error = Prepare("PRAGMA journal_mode=WAL", &mode);
  if (!error.empty()) return error;
  const bool wal =
      sqlite3_step(mode) == SQLITE_ROW &&
      sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
  if (!wal) error = std::string("cannot switch to write-ahead logging: ") + sqlite3_errmsg(db_);
  sqlite3_finalize(mode);
  if (!error.empty()) return error;
  // In WAL mode, FULL syncs the log at each commit; NORMAL could lose the latest commits in a
  // power cut.
  return Exec("PRAGMA synchronous=FULL");
}

std::string PrefsDatabase::Inspect(Contents& contents) {
  contents = {};
  if (!db_) return "the preference file is not open";
  sqlite3_stmt* query = nullptr;
  std::string error = Prepare("SELECT name FROM sqlite_master WHERE type = 'table'", &query);
  if (!error.empty()) return error;
  int rc;
  while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
    // Any table counts here, even a foreign one: a file holding only a table `x` is not empty, yet
    // has neither of the stores' tables.
    contents.empty = false;
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    for (int t = 0; t < 2; ++t) contents.hasTable[t] |= name && std::string(name) == kTableNames[t];
  }
  // The loop also stops on a read error, and only SQLITE_DONE means that the list is complete.
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_finalize(query);
  return error;
}

std::string PrefsDatabase::CreateTables() {
  if (!db_) return "the preference file is not open";
  std::string error = Exec(CreateSql(kTableNames[0]) + "; " + CreateSql(kTableNames[1]));
  // Preparing compiles against the schema, so the tables must exist by now. Their names are
  // spliced into the text because SQL parameters can stand for values only.
  for (int t = 0; t < 2 && error.empty(); ++t) {
    const std::string table = kTableNames[t];
    Statements& s = statements_[t];
    error = Prepare(("INSERT INTO " + table +
                     " (key, kind, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value")
                        .c_str(),
                    &s.upsert);
    if (error.empty())
      error = Prepare(("DELETE FROM " + table + " WHERE key = ?1").c_str(), &s.remove);
    if (error.empty()) error = Prepare(("DELETE FROM " + table).c_str(), &s.clear);
  }
  return error;
}

std::string PrefsDatabase::Exec(const std::string& sql) {
  // sqlite3_exec allocates the message, so it is copied and then released with sqlite3_free, which
  // accepts null.
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string error = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return error;
}

std::string PrefsDatabase::Prepare(const char* sql, sqlite3_stmt** statement) {
  // PERSISTENT is a hint that the statement will be kept and reused for long.
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
      SQLITE_OK) {
    return {};
  }
  return sqlite3_errmsg(db_);
}

std::string PrefsDatabase::BeginTransaction() {
  if (!db_) return "the preference file is not open";
  // A second begin succeeds by joining the open transaction. There is no nesting count, so the
  // first EndTransaction ends it for everyone.
  if (inTransaction_) return {};
  // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
  // through the batch.
  std::string error = Exec("BEGIN IMMEDIATE");
  inTransaction_ = error.empty();
  transactionError_.clear();
  return error;
}

std::string PrefsDatabase::EndTransaction() {
  if (!inTransaction_) return {};
  inTransaction_ = false;
  // One failed write condemns the whole batch: if the second of three upserts fails and the third
  // succeeds, COMMIT is skipped and all three are rolled back.
  std::string error = transactionError_;
  if (error.empty()) error = Exec("COMMIT");
  // A failed write may have ended the transaction already; then the rollback has nothing to do.
  if (!error.empty() && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  transactionError_.clear();
  return error;
}

void PrefsDatabase::Close() {
  // Whatever a batch wrote is whole by now: closing with it open would throw it away.
  if (inTransaction_) EndTransaction();
  for (Statements& s : statements_) {
    for (sqlite3_stmt** statement : {&s.upsert, &s.remove, &s.clear}) {
      // Statements go before the connection, since sqlite3_close refuses while any is left.
      // Finalizing null does nothing, so a partly prepared set is fine.
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool PrefsDatabase::Run(sqlite3_stmt* statement, std::string& error) {
  // The prepared writes return no rows, so SQLITE_DONE is the one successful result.
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  if (rc != SQLITE_DONE && inTransaction_ && transactionError_.empty()) transactionError_ = error;
  // Reset at once: it releases the bound key and value, which the caller owns only for this call.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool PrefsDatabase::ReadAll(PrefTableId table, std::vector<StoredRow>& rows, std::string& error) {
  if (!db_) return NotOpen(error);
  // Prepared here rather than at open: the rows of a table are read before a missing table is
  // made again, so that a damaged file is set aside as it was found.
  sqlite3_stmt* select = nullptr;
  error = Prepare(
      (std::string("SELECT key, kind, value FROM ") + kTableNames[static_cast<int>(table)]).c_str(),
      &select);
  if (!error.empty()) return false;
  int rc;
  // Rows are appended as they come; after an error midway `rows` still holds those read so far, so
  // the result must be checked before using them.
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    rows.push_back(
        {ColumnBytes(select, 0), sqlite3_column_int64(select, 1), ColumnValue(select, 2)});
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_finalize(select);
  return rc == SQLITE_DONE;
}

bool PrefsDatabase::InsertAll(PrefTableId table, const std::vector<StoredRow>& rows,
                              std::string& error) {
  if (!db_) return NotOpen(error);
  // Call this with no transaction open: SQLite refuses a BEGIN inside another, and the ROLLBACK
  // below would then discard the outer one.
  error = Exec("BEGIN IMMEDIATE");
  for (size_t i = 0; i < rows.size() && error.empty(); ++i) {
    // The fallback text matters because `error` alone steers the loop and the commit; a failure
    // without a message would otherwise be committed over.
    if (!Upsert(table, rows[i].key, rows[i].kind, rows[i].value, error) && error.empty())
      error = "cannot write a row";
  }
  if (error.empty()) error = Exec("COMMIT");
  if (!error.empty()) Exec("ROLLBACK");
  return error.empty();
}

bool PrefsDatabase::Upsert(PrefTableId table, std::string_view key, int64_t kind,
                           const StoredValue& value, std::string& error) {
  if (!db_) return NotOpen(error);
  sqlite3_stmt* upsert = For(table).upsert;
  // The positions match ?1, ?2 and ?3 in the statement that CreateTables prepared.
  if (BindKey(upsert, key) != SQLITE_OK || sqlite3_bind_int64(upsert, 2, kind) != SQLITE_OK ||
      Bind(upsert, 3, value) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    // An earlier bind may have succeeded and still point into the caller's memory, so it is
    // cleared before returning.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return false;
  }
  return Run(upsert, error);
}

bool PrefsDatabase::Delete(PrefTableId table, std::string_view key, std::string& error) {
  if (!db_) return NotOpen(error);
  sqlite3_stmt* remove = For(table).remove;
  if (BindKey(remove, key) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    sqlite3_clear_bindings(remove);
    return false;
  }
  // Deleting a key that has no row also ends in SQLITE_DONE, hence counts as success.
  return Run(remove, error);
}

bool PrefsDatabase::Clear(PrefTableId table, std::string& error) {
  if (!db_) return NotOpen(error);
  return Run(For(table).clear, error);
}

}  // namespace prefs
