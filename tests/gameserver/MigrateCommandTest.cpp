// The operators' migrate command on databases every earlier server made, on both stores: each
// comes up to date keeping its rows, a newer one and a failing upgrade are left as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommandOutput.h"
#include "PostgresCluster.h"
#include "ServerHarness.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/MigrateCommand.h"
#include "servers/gameserver/Schema.h"

namespace {

using namespace test_support;
using ::testing::HasSubstr;

// Each test brings a database to a chosen state, calls the command's function through RunCommand,
// and checks the exit status, the text on both output streams and then the database itself. The
// tests on this fixture run once for each store and begin with DatabaseAt, which returns a URL
// that the helpers open anew. The two plain tests at the end use SQLite files only, and cover
// refused arguments, unsuitable databases and an empty one.
class MigrateCommandTest : public GameServerTest {
 protected:
  // A new database on the case's store, left at `version` as that version's server made it, with
  // one player in it.
  std::string DatabaseAt(int version) {
    // The file name carries the version, so a loop over versions gets a separate SQLite file on
    // each pass through the one folder.
    const std::string url = GetParam() == "sqlite"
                                ? "sqlite:" + (dir_ / ("v" + std::to_string(version) + ".sqlite")).string()
                                : PostgresCluster::Shared().NewDatabase();
    auto db = sql::Open(url);
    gameserver::MigrateSchema(*db, version);
    // This insert runs at every version from 1 to the current one, so it may name only columns
    // they all have; a column added to players later must have a default or allow null.
    db->Run("INSERT INTO players (public_id, device_hash, token_hash, mu, sigma, created_ms) "
            "VALUES ('kept', 'd', 't', 25, 8, 0)");
    return url;
  }
  static CommandOutput Migrate(const std::string& url) {
    return RunCommand(gameserver::RunMigrateCommand, {"--db", url.c_str()});
  }
  static std::int64_t Version(const std::string& url) {
    // A fresh connection sees only what the command committed.
    return sql::Open(url)->Run("SELECT MAX(version) FROM schema_version").rows[0].Int(0);
  }
  static std::int64_t Players(const std::string& url) {
    return sql::Open(url)->Run("SELECT COUNT(*) FROM players WHERE public_id = 'kept'").rows[0].Int(0);
  }
};
DRAVO_ON_EVERY_STORE(MigrateCommandTest);

TEST_P(MigrateCommandTest, UpgradesEveryEarlierVersionAndThenHasNothingToDo) {
  const std::string current = std::to_string(gameserver::kSchemaVersion);
  for (int from = 1; from < gameserver::kSchemaVersion; ++from) {
    SCOPED_TRACE("from version " + std::to_string(from));
    const std::string url = DatabaseAt(from);
    CommandOutput run = Migrate(url);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "upgraded the database from schema version " + std::to_string(from) + " to " + current + "\n");
    EXPECT_EQ(Version(url), gameserver::kSchemaVersion);
    EXPECT_EQ(Players(url), 1);
    // The second run shows that repeating the command is harmless: it still exits with 0.
    run = Migrate(url);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("nothing to do"));
  }
}

TEST_P(MigrateCommandTest, RefusesANewerDatabaseAndChangesNothing) {
  const std::string url = DatabaseAt(gameserver::kSchemaVersion);
  // Only the recorded number is raised; the tables stay those of the current version, so the
  // refusal can come from nothing but that number.
  sql::Open(url)->Run("UPDATE schema_version SET version = ?", {std::int64_t{gameserver::kSchemaVersion + 1}});
  CommandOutput run = Migrate(url);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("newer than this server's " + std::to_string(gameserver::kSchemaVersion)));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Version(url), gameserver::kSchemaVersion + 1);
  EXPECT_EQ(Players(url), 1);
}

// A step that fails halfway takes the steps before it back with it: the database stays at its
// old version, whole, and a fixed database migrates afterwards.
TEST_P(MigrateCommandTest, AFailedUpgradeLeavesTheOldVersionWhole) {
  const std::string url = DatabaseAt(5);
  // The stray table takes a name that a later step creates, so the upgrade from 5 gets through the
  // step that gives rewards their ids and then fails.
  sql::Open(url)->Run("CREATE TABLE room_tickets (stray INTEGER)");
  CommandOutput run = Migrate(url);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot migrate"));
  EXPECT_EQ(Version(url), 5);
  // Version 5 has no id column in rewards, so this query throws unless the earlier step was
  // committed on its own.
  EXPECT_THROW(sql::Open(url)->Run("SELECT id FROM rewards"), sql::Error) << "the step before the failing one stays undone";
  sql::Open(url)->Run("DROP TABLE room_tickets");
  EXPECT_EQ(Migrate(url).status, 0);
  EXPECT_EQ(Version(url), gameserver::kSchemaVersion);
}

TEST(MigrateCommandArguments, RefusesWhatItCannotMigrate) {
  TempDir dir("dravo-migrate");
  ::unsetenv("DRAVO_GAMESERVER_DB");
  const std::string missing = (dir / "missing.sqlite").string(), foreign = (dir / "foreign.sqlite").string();
  sql::Open("sqlite:" + foreign)->Run("CREATE TABLE notes (text TEXT)");
  // The cases keep bare pointers into these strings, which therefore have to outlive the loop.
  const std::string missingUrl = "sqlite:" + missing, foreignUrl = "sqlite:" + foreign;
  struct Case {
    std::vector<const char*> args;
    // Status 2 means the arguments were refused, 1 that the database they name cannot be migrated.
    int status;
    const char* says;
  } cases[] = {
      {{}, 2, "needs --db"},
      {{"--db"}, 2, "needs a value"},
      {{"--db", "mysql://db"}, 2, "needs --db"},
      {{"--listen", "127.0.0.1:1"}, 2, "unknown option"},
      {{"--db", missingUrl.c_str()}, 1, "no database at"},
      {{"--db", foreignUrl.c_str()}, 1, "not a game server's"},
  };
  for (const Case& c : cases) {
    CommandOutput run = RunCommand(gameserver::RunMigrateCommand, c.args);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_THAT(run.err, HasSubstr(c.says));
    EXPECT_EQ(run.out, "");
  }
  // SQLite by default creates a missing file on opening it, so the command has to notice its
  // absence first.
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a mistyped path makes no empty database";
  // One table, the notes made above, means none was added.
  EXPECT_EQ(sql::Open(foreignUrl)->Run("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").rows[0].Int(0), 1);
}

TEST(MigrateCommandArguments, MakesTheTablesOfAnEmptyDatabase) {
  TempDir dir("dravo-migrate");
  const std::string url = "sqlite:" + (dir / "empty.sqlite").string();
  // The connection closes at once but leaves a file behind, which separates this case from the
  // missing path refused above.
  sql::Open(url);  // the operator's empty file
  CommandOutput run = RunCommand(gameserver::RunMigrateCommand, {"--db", url.c_str()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("made the tables of schema version " + std::to_string(gameserver::kSchemaVersion)));
}

}  // namespace
