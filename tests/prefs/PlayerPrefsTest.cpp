// Behaviour both stores share: values of every type survive a restart, a key holds one type,
// deletes are per store and durable, and a store that cannot reach the disk degrades to memory
// with one clear line instead of failing the game.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;
using prefs::Storage;
using prefs_test::CountLogLines;
using prefs_test::PrefsTest;

// The operations both stores have, so one test body covers each.
struct StoreOps {
  // Shown by SCOPED_TRACE, so a failure in a shared test body tells which store it came from.
  const char* name;
  bool (*setInt)(std::string_view, int);
  int (*getInt)(std::string_view, int);
  bool (*setFloat)(std::string_view, float);
  float (*getFloat)(std::string_view, float);
  bool (*setString)(std::string_view, std::string_view);
  std::string (*getString)(std::string_view, std::string_view);
  bool (*hasKey)(std::string_view);
};

// The entries are matched to the fields by position, so a new field in StoreOps needs its function
// at the same place in both rows. Booleans are absent because the tests use them on the protected
// store directly.
const StoreOps kStores[] = {
    {"plain", &PlayerPrefs::SetInt, &PlayerPrefs::GetInt, &PlayerPrefs::SetFloat,
     &PlayerPrefs::GetFloat, &PlayerPrefs::SetString, &PlayerPrefs::GetString,
     &PlayerPrefs::HasKey},
    {"protected", &ProtectedPrefs::SetInt, &ProtectedPrefs::GetInt, &ProtectedPrefs::SetFloat,
     &ProtectedPrefs::GetFloat, &ProtectedPrefs::SetString, &ProtectedPrefs::GetString,
     &ProtectedPrefs::HasKey},
};

// The default passed when reading back is 7, which is not in this list, so a lost value cannot
// pass for a stored one.
const int kInts[] = {0, -1, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
// Values that a trip through decimal text or a plain comparison can lose: the sign of zero, the
// infinities, NaN, and the largest and smallest magnitudes.
const float kFloats[] = {1.5f,
                         -0.0f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
// The string with a NUL gives its length, 10 (3 + 1 + 6), because the constructor without one
// would stop at "nul". The last entry would break a statement built by pasting values into SQL.
const std::string kStrings[] = {"",
                                "Ada",
                                "\xc3\xbcn\xc3\xaf\xe2\x9c\x93",
                                std::string("nul\0inside", 10),
                                std::string(10000, 'x'),
                                "'); DROP TABLE plain_prefs; --"};

// The keys are made of the type and the index, as in the test that writes them, so the two have to
// change together.
void ExpectAllValues(const StoreOps& store) {
  SCOPED_TRACE(store.name);
  for (size_t i = 0; i < std::size(kInts); ++i) {
    EXPECT_EQ(store.getInt("int" + std::to_string(i), 7), kInts[i]) << i;
  }
  for (size_t i = 0; i < std::size(kFloats); ++i) {
    const float got = store.getFloat("float" + std::to_string(i), 7.0f);
    // Bits are compared because NaN is not equal to itself, and -0.0 equals 0.0, which would hide
    // a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(kFloats[i]))
        << i << ": " << got;
  }
  for (size_t i = 0; i < std::size(kStrings); ++i) {
    EXPECT_EQ(store.getString("string" + std::to_string(i), "?"), kStrings[i]) << i;
  }
}

TEST_F(PrefsTest, EveryValueOfEveryTypeSurvivesARestartBitForBit) {
  for (const StoreOps& store : kStores) {
    for (size_t i = 0; i < std::size(kInts); ++i)
      EXPECT_TRUE(store.setInt("int" + std::to_string(i), kInts[i]));
    for (size_t i = 0; i < std::size(kFloats); ++i)
      store.setFloat("float" + std::to_string(i), kFloats[i]);
    for (size_t i = 0; i < std::size(kStrings); ++i)
      store.setString("string" + std::to_string(i), kStrings[i]);
  }
  ProtectedPrefs::SetBool("flagOn", true);
  ProtectedPrefs::SetBool("flagOff", false);
  // Checked before the restart and again after it, so a failure shows whether the value was lost
  // in memory or on the way to the disk.
  for (const StoreOps& store : kStores) ExpectAllValues(store);

  Reopen();
  for (const StoreOps& store : kStores) ExpectAllValues(store);
  // Each default is the opposite of the stored flag, so a missing key fails the check.
  EXPECT_TRUE(ProtectedPrefs::GetBool("flagOn", false));
  EXPECT_FALSE(ProtectedPrefs::GetBool("flagOff", true));
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(engine::Debug::Lines().empty()) << engine::Debug::Lines().front().text;
}

TEST_F(PrefsTest, AbsentKeysAndKeysOfAnotherTypeGiveTheDefaultQuietly) {
  for (const StoreOps& store : kStores) {
    SCOPED_TRACE(store.name);
    EXPECT_EQ(store.getInt("missing", 1000), 1000);
    EXPECT_EQ(store.getString("missing", "namelessWarrior"), "namelessWarrior");
    EXPECT_FALSE(store.hasKey("missing"));

    store.setInt("count", 5);
    // An int read as a float gives the default 2.5, not a converted 5.0; hasKey below is still
    // true, because it does not ask about the type.
    EXPECT_EQ(store.getFloat("count", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("count", "d"), "d");
    EXPECT_TRUE(store.hasKey("count"));

    // A later Set of another type replaces the value and its type, also on disk.
    store.setString("count", "five");
    // The earlier 5 must be gone, not kept beside the string under the same key.
    EXPECT_EQ(store.getInt("count", -1), -1);
  }
  // A bool is a type of its own: true read as an int gives the default 3, not 1, and the int 1
  // read as a bool gives false.
  ProtectedPrefs::SetBool("bool", true);
  EXPECT_EQ(ProtectedPrefs::GetInt("bool", 3), 3);
  ProtectedPrefs::SetInt("int", 1);
  EXPECT_FALSE(ProtectedPrefs::GetBool("int", false));

  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("count", ""), "five");
  EXPECT_EQ(ProtectedPrefs::GetString("count", ""), "five");
  // The type has to be stored with the value, or the two kinds could not be told apart after the
  // restart.
  EXPECT_EQ(ProtectedPrefs::GetInt("bool", 3), 3);
  EXPECT_TRUE(ProtectedPrefs::GetBool("bool", false));
  EXPECT_TRUE(engine::Debug::Lines().empty());
}

TEST_F(PrefsTest, StoresAreSeparateAndDeletesAreDurable) {
  // One key with a different value in each store: a shared table or cache would show the 2 in
  // both.
  PlayerPrefs::SetInt("shared", 1);
  ProtectedPrefs::SetInt("shared", 2);
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::SetInt("kept", 1);
  ProtectedPrefs::SetInt("souls", 300);
  EXPECT_EQ(PlayerPrefs::GetInt("shared", 0), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("shared", 0), 2);

  PlayerPrefs::DeleteKey("gone");
  // Deleting a key that was never set must leave the others alone; "kept" is looked for after the
  // restart.
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_TRUE(PlayerPrefs::HasKey("kept"));

  // Clearing the plain store must not reach the protected one, whose "shared" and "souls" are read
  // after the next restart.
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  EXPECT_FALSE(PlayerPrefs::HasKey("shared"));
  EXPECT_EQ(ProtectedPrefs::GetInt("shared", 0), 2);
  EXPECT_EQ(ProtectedPrefs::GetInt("souls", 0), 300);

  ProtectedPrefs::DeleteAll();
  Reopen();
  EXPECT_FALSE(ProtectedPrefs::HasKey("souls"));
}

TEST_F(PrefsTest, AnUnusableDirectoryGivesOneErrorAndAMemoryStore) {
  const std::filesystem::path notADirectory = dir_ / "file";
  { std::ofstream(notADirectory) << "x"; }
  const std::filesystem::path notADatabase = dir_ / "garbage";
  std::filesystem::create_directory(notADatabase);
  // An SQLite file starts with a fixed header, which these 4096 bytes do not have, so the file
  // exists but cannot be read as a database.
  const std::string garbage(4096, 'g');
  { std::ofstream(notADatabase / Storage::kDatabaseFile, std::ios::binary) << garbage; }

  // Three ways to fail: a directory that cannot be created because its parent is a file, a file in
  // place of the directory, and a directory whose database is damaged.
  for (const std::filesystem::path& bad : {notADirectory / "sub", notADirectory, notADatabase}) {
    SCOPED_TRACE(bad.string());
    // Cleared on each pass, so the count of one line applies to this path alone.
    engine::Debug::ClearLog();
    EXPECT_FALSE(Storage::Open(bad));
    EXPECT_FALSE(Storage::IsOpen());
    ASSERT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_EQ(engine::Debug::Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(CountLogLines(bad.string()), 1);

    // A Set returns whether the value reached the disk, not whether it was taken: it gives false
    // here, yet the Get below returns 4.
    EXPECT_FALSE(PlayerPrefs::SetInt("souls", 4)) << "not on disk: no success to report";
    EXPECT_FALSE(ProtectedPrefs::SetBool("hasCompensated", true));
    EXPECT_EQ(PlayerPrefs::GetInt("souls", 0), 4);
    EXPECT_TRUE(ProtectedPrefs::GetBool("hasCompensated", false));
    EXPECT_EQ(engine::Debug::Lines().size(), 1u) << "memory use after a failed open is quiet";
  }
  // The damaged file is left as it was, for whoever wants to look at it.
  EXPECT_EQ(prefs_test::ReadBytes(notADatabase / Storage::kDatabaseFile), garbage);
  EXPECT_FALSE(std::filesystem::exists(notADatabase / Storage::kKeyFile));
}

// Reads come from memory, so a second process writing the same file would put back values the
// first one had changed: while one process has the directory open, another cannot.
TEST_F(PrefsTest, ASecondProcessCannotOpenADirectoryInUse) {
  // The fixture has the directory open, so it has to let go before the child can take it; this
  // also keeps an open database from being carried across the fork.
  Storage::Close();
  // `ready` carries one byte from the child once it has the directory, and `done` one byte back
  // when it may exit.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Debug::SetEcho(false);
    const bool ok = Storage::Open(dir_) && PlayerPrefs::SetInt("souls", 50) &&
                    ProtectedPrefs::SetInt("jades", 7);
    char c = ok ? 1 : 0;
    // The child blocks in this read with the directory still open, which keeps the parent's
    // attempt inside the time it is in use. Exit code 2 means a pipe failed, 1 that the open or a
    // write did.
    if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) _exit(2);
    // _exit skips destructors and exit handlers, so the forked copy of the test program ends here.
    // The child does not close the storage, so its values must already be on disk.
    _exit(ok ? 0 : 1);
  }
  char c = 0;
  // Waits until the child has opened the directory and written its values; without this the parent
  // could get there first.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1) << "the first process could not open the directory";

  EXPECT_FALSE(Storage::Open(dir_));
  EXPECT_EQ(CountLogLines("another process"), 1);
  EXPECT_FALSE(PlayerPrefs::SetInt("souls", 100));
  EXPECT_EQ(PlayerPrefs::GetInt("souls", 0), 100) << "the run goes on in memory";

  // Lets the child go; its exit code is collected before the directory is opened again.
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Once the first process is gone the directory opens, with the first process's values.
  Reopen();
  // The child's 50 and not the parent's 100: a value set while the directory was refused must not
  // be written once it opens.
  EXPECT_EQ(PlayerPrefs::GetInt("souls", 0), 50);
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 7);
}

// A writer holding the file's write lock makes every write fail (after the busy wait).
class WriteLock {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
  // write and so block nobody yet.
  explicit WriteLock(const std::filesystem::path& database) {
    sqlite3_open(database.c_str(), &db_);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(PrefsTest, AFailedWriteKeepsTheValueForTheRunAndIsRetriedByTheNextSet) {
  PlayerPrefs::SetInt("souls", 1);
  {
    // The lock lasts until the end of this block, so the Set after it can reach the disk.
    WriteLock lock(DatabasePath());
    EXPECT_FALSE(PlayerPrefs::SetInt("souls", 7));
    EXPECT_FALSE(PlayerPrefs::SetInt("jades", 9));
    EXPECT_EQ(Storage::Problem(), Storage::SaveProblem::WritesFailing) << "the player is to be told";
  }
  EXPECT_EQ(PlayerPrefs::GetInt("souls", 0), 7);
  // Two writes failed, but the log has one line for them, and the key "souls" is named once.
  EXPECT_EQ(CountLogLines("could not be saved"), 1) << "a run of failures is logged once";
  EXPECT_EQ(CountLogLines("\"souls\""), 1);

  // The same value again must reach the disk this time: it never did.
  EXPECT_TRUE(PlayerPrefs::SetInt("souls", 7));
  // The first write that succeeds after failures is logged once and clears the problem.
  EXPECT_EQ(CountLogLines("saved to disk again"), 1);
  EXPECT_EQ(Storage::Problem(), Storage::SaveProblem::None);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("souls", 0), 7);
  // The retry belongs to the key being set: "jades" was not set again, so its 9 lasted for that
  // run only.
  EXPECT_FALSE(PlayerPrefs::HasKey("jades"));
}

TEST(PrefsWithoutDirectory, WarnsOnceAndKeepsValuesInMemory) {
  // A fresh process: the state under test is "no Open ever happened".
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the threadsafe style the test program is started afresh for this statement, so no earlier
  // test has opened a directory. The checks are folded into the exit code because failed
  // expectations inside the child would not reach the parent.
  EXPECT_EXIT(
      {
        engine::Debug::SetEcho(false);
        PlayerPrefs::SetInt("reviewState", 2);
        ProtectedPrefs::SetString("name", "Ada");
        const bool ok = PlayerPrefs::GetInt("reviewState", 0) == 2 &&
                        ProtectedPrefs::GetString("name", "") == "Ada" && !Storage::IsOpen() &&
                        engine::Debug::Lines().size() == 1 &&
                        engine::Debug::Lines()[0].level == engine::LogLevel::Warning &&
                        CountLogLines("Storage::Open") == 1;
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
