/*
 * Picks the database backend from the URL's prefix; the two factories are declared here, which
 * keeps both client libraries' headers out of this code.
 */
#include "servers/common/Sql.h"

namespace sql {

std::unique_ptr<Connection> OpenSqlite(const std::string& path);
std::unique_ptr<Connection> OpenPostgres(const std::string& url);

namespace {
bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

bool IsKnownUrl(const std::string& url) {
  return (StartsWith(url, "sqlite:") && url.size() > 7) || StartsWith(url, "postgresql://") ||
         StartsWith(url, "postgres://");
}

std::unique_ptr<Connection> Open(const std::string& url) {
  // "sqlite:" is 7 characters: "sqlite:game.db" opens "game.db", and the bare prefix is refused.
  if (StartsWith(url, "sqlite:") && url.size() > 7) return OpenSqlite(url.substr(7));
  if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) return OpenPostgres(url);
  throw Error("unknown database URL: use sqlite:PATH or postgresql://...");
}

}  // namespace sql
