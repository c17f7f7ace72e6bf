/*
 * Converts text cells to numbers on reading and maps a transaction's mode to the BEGIN each
 * database needs.
 */
#include "servers/common/Sql.h"

#include <charconv>
#include <cstdlib>

#include "servers/common/Log.h"

namespace sql {

std::int64_t Row::Int(std::size_t i) const {
  if (IsNull(i)) return 0;
  const std::string& s = *cells_[i];
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Text that is not wholly an integer is read as a double and truncated: "12.7" gives 12.
  if (ec != std::errc() || ptr != s.data() + s.size()) return static_cast<std::int64_t>(std::strtod(s.c_str(), nullptr));
  return v;
}

double Row::Double(std::size_t i) const { return IsNull(i) ? 0.0 : std::strtod(cells_[i]->c_str(), nullptr); }

Transaction::Transaction(Connection& connection, Mode mode) : connection_(connection) {
  bool write = mode == Mode::Write;
  if (connection_.dialect() == Dialect::Sqlite) connection_.Run(write ? "BEGIN IMMEDIATE" : "BEGIN");
  else connection_.Run(write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

Transaction::~Transaction() {
  if (!open_) return;
  // An exception leaving a destructor would end the process, so a failed rollback is only logged.
  try {
    connection_.Run("ROLLBACK");
  } catch (const Error& e) {
    servers::LogWarning(std::string("rollback failed: ") + e.what());
  }
}

void Transaction::Commit() {
  connection_.Run("COMMIT");
  // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
  open_ = false;
}

}  // namespace sql
