// PostgreSQL behind sql::Connection, on libpq: `?` placeholders become $1, $2 ..., every
// statement is prepared once per connection, and values travel as text parameters.
#include <libpq-fe.h>

#include <charconv>
#include <map>

#include "servers/common/Sql.h"

namespace sql {
namespace {

// Numbers the question marks outside single quotes from 1, so "a = ? AND b = '?' AND c = ?"
// becomes "a = $1 AND b = '?' AND c = $2". A doubled quote inside a literal flips the flag twice
// and leaves it as it was.
std::string ToDollarPlaceholders(std::string_view statement) {
  std::string out;
  out.reserve(statement.size() + 16);
  int n = 0;
  bool quoted = false;
  for (char c : statement) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) out += "$" + std::to_string(++n);
    else out += c;
  }
  return out;
}

std::string ParamText(const Param& param) {
  if (auto* i = std::get_if<std::int64_t>(&param)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&param)) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits well within 64 characters.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, ptr);
  }
  if (auto* s = std::get_if<std::string>(&param)) return *s;
  if (auto* b = std::get_if<Blob>(&param)) return b->bytes;
  // Null ends here as an empty text; Run tells it from a real empty string by passing a null
  // pointer.
  return {};
}

// bytea columns arrive as text, a backslash and "x" then two hexadecimal digits a byte; rows hold
// the bytes themselves.
constexpr Oid kByteaType = 17;
std::string FromHex(std::string_view text) {
  if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text);
  // Setting bit 0x20 lowers a letter's case, so 'F' and 'f' both give 15; "\x4a6F" becomes the two
  // bytes "Jo".
  const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  out.reserve((text.size() - 2) / 2);
  for (std::size_t i = 2; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1])));
  return out;
}

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message may quote the URL's host but libpq never repeats the password in it.
      std::string message = PQerrorMessage(conn_);
      // The destructor does not run when a constructor throws, so the connection is freed here,
      // after its message has been copied.
      PQfinish(conn_);
      conn_ = nullptr;
      throw Error("cannot connect to PostgreSQL: " + message);
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    // The statements are few and fixed, and their plans do not depend on the values: planning
    // them again at every call would cost more than running them.
    Collect(PQexec(conn_, "SET plan_cache_mode = force_generic_plan"));
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::Postgres; }
  bool healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

  Result Run(std::string_view statement, const Params& params) override {
    // The name is a reference into prepared_, whose nodes stay put when later statements are
    // added.
    const std::string& name = Prepare(statement, static_cast<int>(params.size()));
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const Param& p : params) texts.push_back(ParamText(p));
    // Bytes travel in binary, every other value as text.
    std::vector<int> lengths, formats;
    // Pointers are taken only once texts is complete: a short string keeps its characters inside
    // the object, so a reallocation would leave them dangling.
    for (std::size_t i = 0; i < params.size(); ++i) {
      values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());
      // libpq ignores the length of a text parameter but needs it for a binary one, which may
      // contain zero bytes.
      lengths.push_back(static_cast<int>(texts[i].size()));
      formats.push_back(std::holds_alternative<Blob>(params[i]) ? 1 : 0);
    }
    PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                   lengths.data(), formats.data(), 0);
    return Collect(res);
  }

  void RunScript(std::string_view script) override { Collect(PQexec(conn_, std::string(script).c_str())); }

 private:
  // Names run s0, s1 and so on by the size of the map. An entry is added only after the server
  // accepted the statement, so a failed one is prepared afresh next time under the same name.
  const std::string& Prepare(std::string_view statement, int paramCount) {
    if (auto it = prepared_.find(statement); it != prepared_.end()) return it->second;
    std::string name = "s" + std::to_string(prepared_.size());
    Collect(PQprepare(conn_, name.c_str(), ToDollarPlaceholders(statement).c_str(), paramCount, nullptr));
    return prepared_.emplace(std::string(statement), std::move(name)).first->second;
  }

  // Takes ownership of the result and clears it on success and on a failed status alike. A null
  // result counts as a fatal error; its message then comes from the connection and its state stays
  // empty, so the Error is not retryable.
  Result Collect(PGresult* res) {
    ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
      const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
      // The field points into the result, so it is copied before PQclear.
      std::string stateText = state ? state : "";
      PQclear(res);
      throw Error("PostgreSQL: " + message, stateText);
    }
    Result result;
    int rows = PQntuples(res), columns = PQnfields(res);
    result.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::optional<std::string>> cells(columns);
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res, r, c)) continue;
        std::string_view text(PQgetvalue(res, r, c), PQgetlength(res, r, c));
        cells[c] = PQftype(res, c) == kByteaType ? FromHex(text) : std::string(text);
      }
      result.rows.emplace_back(std::move(cells));
    }
    const char* tuples = PQcmdTuples(res);
    // The count is an empty string for commands that touch no rows, such as SET, and stoll would
    // throw on that. For a SELECT it is the number of rows returned.
    result.affected = tuples && *tuples ? std::stoll(tuples) : 0;
    PQclear(res);
    return result;
  }

  PGconn* conn_ = nullptr;
  // Keyed by the statement as the caller wrote it, with `?`; std::less<> lets a string_view be
  // looked up without a copy.
  std::map<std::string, std::string, std::less<>> prepared_;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace sql
