#pragma once
// A small SQL layer that runs the same statements on SQLite and PostgreSQL. Statements are
// written with `?` placeholders and always take their values as parameters, never as text
// pasted into the statement. Failures throw sql::Error: a server catches it at the request
// and answers 500, with the transaction rolled back.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sql {

enum class Dialect { Sqlite, Postgres };

// Bytes kept as they are (a BLOB on SQLite, a bytea on PostgreSQL); read back with Row::Text.
struct Blob {
  std::string bytes;
};
using Param = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;
using Params = std::vector<Param>;

class Error : public std::runtime_error {
 public:
  Error(const std::string& what, std::string state = {}) : std::runtime_error(what), state_(std::move(state)) {}
  // PostgreSQL's SQLSTATE ("40P01" deadlock, "40001" serialization), or "BUSY" from SQLite.
  const std::string& state() const { return state_; }
  // A conflict with another transaction: running the transaction again may succeed.
  bool retryable() const { return state_ == "40P01" || state_ == "40001" || state_ == "BUSY"; }

 private:
  std::string state_;
};

// One row of a result; every column arrives as text (or null) and is converted on reading.
class Row {
 public:
  explicit Row(std::vector<std::optional<std::string>> cells) : cells_(std::move(cells)) {}
  bool IsNull(std::size_t i) const { return i >= cells_.size() || !cells_[i]; }
  std::int64_t Int(std::size_t i) const;
  double Double(std::size_t i) const;
  std::string Text(std::size_t i) const { return IsNull(i) ? std::string() : *cells_[i]; }

 private:
  std::vector<std::optional<std::string>> cells_;
};

struct Result {
  std::vector<Row> rows;
  std::int64_t affected = 0;  // rows inserted, updated or deleted
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  // Runs one statement with `?` placeholders bound to `params`, in order.
  virtual Result Run(std::string_view statement, const Params& params = {}) = 0;
  // Runs several statements without parameters (schema changes).
  virtual void RunScript(std::string_view script) = 0;
  // False when the connection is broken and should be replaced.
  virtual bool healthy() const { return true; }
};

// Opens "sqlite:PATH" (the file and its folder are made when missing) or "postgresql://..."
// (also "postgres://..."). Throws Error when the URL is of neither kind or the open fails.
std::unique_ptr<Connection> Open(const std::string& url);
// True when `url` names a store Open understands.
bool IsKnownUrl(const std::string& url);

// A transaction on one connection: Begin in the constructor, Commit explicitly, roll back in
// the destructor when Commit was not reached. A write transaction takes SQLite's write lock at
// once, so two writers never deadlock upgrading a read lock; a read transaction sees one
// snapshot throughout on both stores (PostgreSQL's repeatable read), so counts and rows agree.
class Transaction {
 public:
  enum class Mode { Read, Write };
  Transaction(Connection& connection, Mode mode);
  ~Transaction();
  void Commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace sql
