/*
 * Upgrades a game server database from the command line and reports the outcome as text and an
 * exit status. RunMigrateCommand turns the words into a checked URL and hands it to Migrate, which
 * reads the recorded version through VersionOf, runs MigrateSchema if that version is behind, and
 * reads it again to confirm. The checks for a foreign or newer database come before MigrateSchema,
 * so a refusal leaves the schema alone.
 */
#include "servers/gameserver/MigrateCommand.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "servers/common/Options.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/Schema.h"

namespace gameserver {
namespace {

const char* kUsage =
    "usage: dravo-gameserver migrate --db URL\n"
    "  --db  sqlite:PATH of an existing file, or postgresql://... (DRAVO_GAMESERVER_DB)\n";

// The tables of the connection's own schema: all of them, or those of one name.
std::int64_t CountTables(sql::Connection& db, const std::string& name = "") {
  const bool sqlite = db.dialect() == sql::Dialect::Sqlite;
  std::string query = sqlite ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                             : "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()";
  if (name.empty()) return db.Run(query).rows[0].Int(0);
  // The name filter is appended with AND, so both query texts above must end inside their WHERE
  // clause.
  return db.Run(query + (sqlite ? " AND name = ?" : " AND table_name = ?"), {name}).rows[0].Int(0);
}

// The schema version the database records; 0 for an empty database, none for one that holds
// tables of something else.
std::optional<std::int64_t> VersionOf(sql::Connection& db) {
  // Looking for the table first keeps the SELECT on schema_version from failing where there is
  // none.
  if (CountTables(db, "schema_version") == 0) {
    if (CountTables(db) == 0) return 0;
    return std::nullopt;
  }
  // MAX over a table without rows yields one row holding NULL, which counts as version 0 just like
  // an empty database.
  auto rows = db.Run("SELECT MAX(version) FROM schema_version").rows;
  return rows.empty() || rows[0].IsNull(0) ? 0 : rows[0].Int(0);
}

int Migrate(const std::string& url, std::FILE* out, std::FILE* err) {
  auto db = sql::Open(url);
  std::optional<std::int64_t> found = VersionOf(*db);
  if (!found) {
    std::fprintf(err, "the database holds tables but no schema version: it is not a game server's, left as it is\n");
    return 1;
  }
  const std::int64_t from = *found;
  if (from > kSchemaVersion) {
    std::fprintf(err,
                 "the database has schema version %lld, newer than this server's %d: it is for a newer "
                 "server; nothing changed\n",
                 static_cast<long long>(from), kSchemaVersion);
    return 1;
  }
  if (from == kSchemaVersion) {
    std::fprintf(out, "schema version %d is current: nothing to do\n", kSchemaVersion);
    return 0;
  }
  MigrateSchema(*db);
  // The version is read back rather than assumed; a database that still has no schema_version
  // beside other tables shows as -1 in the message.
  const std::int64_t now = VersionOf(*db).value_or(-1);
  if (now != kSchemaVersion) {
    std::fprintf(err, "the database reads schema version %lld after the upgrade, not %d\n",
                 static_cast<long long>(now), kSchemaVersion);
    return 1;
  }
  if (from == 0)
    std::fprintf(out, "made the tables of schema version %d in the empty database\n", kSchemaVersion);
  else
    std::fprintf(out, "upgraded the database from schema version %lld to %d\n", static_cast<long long>(from),
                 kSchemaVersion);
  return 0;
}

}  // namespace

int RunMigrateCommand(int count, const char* const* args, std::FILE* out, std::FILE* err) {
  // Options reads its words from index 1, as from a whole command line.
  std::vector<const char*> words{"migrate"};
  // With args {"--db", "sqlite:a.db"} and count 2, words holds three entries and Parse starts at
  // "--db".
  words.insert(words.end(), args, args + count);
  servers::Options options("GAMESERVER", {"db"});
  std::string error;
  if (!options.Parse(static_cast<int>(words.size()), words.data(), &error)) {
    std::fprintf(err, "%s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Help is answered before the URL is checked, so asking for it without --db gives status 0 and
  // not 2.
  if (options.helpAsked()) {
    std::fputs(kUsage, out);
    return 0;
  }
  std::optional<std::string> url = options.Get("db");
  if (!url || !sql::IsKnownUrl(*url)) {
    std::fprintf(err, "migrate needs --db sqlite:PATH or postgresql://...\n%s", kUsage);
    return 2;
  }
  // Opening a file that is not there would make a new empty database beside the one meant.
  if (url->rfind("sqlite:", 0) == 0 && !std::filesystem::exists(url->substr(7))) {
    // substr(7) drops the seven characters of "sqlite:", so "sqlite:a.db" is looked up as the file
    // a.db.
    std::fprintf(err, "there is no database at %s: the server makes a new one on its first start\n",
                 url->substr(7).c_str());
    return 1;
  }
  try {
    return Migrate(*url, out, err);
  } catch (const std::exception& e) {
    std::fprintf(err, "cannot migrate the database: %s\n", e.what());
    return 1;
  }
}

}  // namespace gameserver
