// A preference file that went missing, was emptied or lost a table is said in one line and kept
// aside under a new name, never reused or deleted without a word; a run on a read-only file does
// not keep saving from working once the file is writable again.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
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
using prefs_test::ExecSql;
using prefs_test::FilesStartingWith;
using prefs_test::PrefsTest;

struct Loss {
  const char* what;
  std::function<void(const std::filesystem::path& database)> damage;
  bool keptAside;      // a file is left to keep aside
  bool plainKept;      // the plain values survive
  bool protectedKept;  // the protected values survive
};

TEST_F(PrefsTest, AFileFoundEmptiedOrWithoutATableIsSaidAndKeptAside) {
  const Loss losses[] = {
      {"emptied", [](const auto& db) { std::filesystem::resize_file(db, 0); }, true, false, false},
      {"deleted", [](const auto& db) { std::filesystem::remove(db); }, false, false, false},
      {"plain table dropped", [](const auto& db) { ExecSql(db, "DROP TABLE plain_prefs"); }, true,
       false, true},
      {"protected table dropped", [](const auto& db) { ExecSql(db, "DROP TABLE protected_prefs"); },
       true, true, false},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.what);
    const std::filesystem::path dir = dir_ / loss.what;
    const std::filesystem::path db = dir / Storage::kDatabaseFile;
    ASSERT_TRUE(Storage::Open(dir));
    PlayerPrefs::SetInt("tutorial1Played", 1);
    ProtectedPrefs::SetInt("jades", 300);
    Storage::Close();
    loss.damage(db);

    engine::Debug::ClearLog();
    ASSERT_TRUE(Storage::Open(dir));
    ASSERT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_EQ(engine::Debug::Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(CountLogLines(db.string()), 1) << engine::Debug::Lines()[0].text;
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial1Played", 0), loss.plainKept ? 1 : 0);
    EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), loss.protectedKept ? 300 : 0);
    EXPECT_EQ(ProtectedPrefs::WasLost("jades"), !loss.protectedKept);

    const auto aside = FilesStartingWith(dir, "prefs.db.damaged-");
    ASSERT_EQ(aside.size(), loss.keptAside ? 1u : 0u);
    if (loss.keptAside) {
      EXPECT_EQ(CountLogLines(aside[0].string()), 1);
      EXPECT_EQ(prefs_test::IntegrityCheck(aside[0]), "ok");
    }

    // The store that follows saves as a new one, and its next open is quiet.
    EXPECT_TRUE(PlayerPrefs::SetInt("souls", 5));
    EXPECT_TRUE(ProtectedPrefs::SetInt("rating", 1200));
    engine::Debug::ClearLog();
    Storage::Close();
    ASSERT_TRUE(Storage::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("souls", 0), 5);
    EXPECT_EQ(ProtectedPrefs::GetInt("rating", 0), 1200);
    EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), loss.protectedKept ? 300 : 0);
    EXPECT_TRUE(engine::Debug::Lines().empty()) << engine::Debug::Lines()[0].text;
    EXPECT_EQ(FilesStartingWith(dir, "prefs.db.damaged-").size(), aside.size());
    Storage::Close();
  }
}

TEST_F(PrefsTest, AFirstRunIsQuiet) {
  // A directory never used before, and one whose store had not yet been made.
  std::filesystem::create_directory(dir_ / "empty");
  for (const char* name : {"new", "empty"}) {
    engine::Debug::ClearLog();
    ASSERT_TRUE(Storage::Open(dir_ / name));
    EXPECT_TRUE(engine::Debug::Lines().empty()) << name;
    EXPECT_FALSE(ProtectedPrefs::WasLost("hasCompensated"));
  }
}

// Run as a user bound by file permissions: one who is not would never meet a read-only file.
TEST_F(PrefsTest, SavingWorksAgainOnceAReadOnlyFileIsWritable) {
  Storage::Close();
  const std::filesystem::path db = DatabasePath();
  const auto answer = prefs_test::RunBoundByPermissions(dir_, [&]() -> std::string {
    engine::Debug::SetEcho(false);
    if (!Storage::Open(dir_) || !ProtectedPrefs::SetInt("jades", 7)) return "no first save";
    Storage::Close();
    ::chmod(db.c_str(), 0444);
    if (!Storage::Open(dir_)) return "a read-only file does not open";
    if (ProtectedPrefs::SetInt("jades", 8)) return "a save reached a read-only file";
    Storage::Close();
    ::chmod(db.c_str(), 0644);

    engine::Debug::ClearLog();
    if (!Storage::Open(dir_)) return "the writable file does not open";
    if (!ProtectedPrefs::SetInt("jades", 9)) return "saving still fails";
    Storage::Close();
    if (!Storage::Open(dir_) || ProtectedPrefs::GetInt("jades", 0) != 9) return "the save is lost";
    if (CountLogLines("read-only") != 1) return "not one line about the read-only leftovers";
    return {};
  });
  if (!answer) GTEST_SKIP() << "no user bound by file permissions can be taken";
  EXPECT_EQ(*answer, "");
}

}  // namespace
