// A batch of saves reaches the file only when the outermost batch ends, across both stores,
// while every value reads back at once.
#include <sqlite3.h>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/SaveBatch.h"
#include "platform/prefs/Storage.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;
using prefs::SaveBatch;
using prefs_test::PrefsTest;

// Rows on disk as another reader of the file sees them (only what is committed).
int RowsOnDisk(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM plain_prefs) + (SELECT count(*) FROM protected_prefs)", -1,
                     &q, nullptr);
  const int rows = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
  sqlite3_finalize(q);
  sqlite3_close(db);
  return rows;
}

TEST_F(PrefsTest, ABatchReachesTheFileWholeWhenItsOutermostBatchEnds) {
  const int before = RowsOnDisk(DatabasePath());
  {
    SaveBatch outer;
    EXPECT_TRUE(PlayerPrefs::SetInt("paid", 1));
    {
      SaveBatch inner;
      EXPECT_TRUE(ProtectedPrefs::SetString("owned", "sword"));
    }
    EXPECT_EQ(PlayerPrefs::GetInt("paid"), 1) << "reads see the batch at once";
    EXPECT_EQ(RowsOnDisk(DatabasePath()), before) << "the inner end writes nothing";
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(RowsOnDisk(DatabasePath()), before + 2);
    EXPECT_TRUE(PlayerPrefs::SetInt("after", 1));
  }
  EXPECT_EQ(RowsOnDisk(DatabasePath()), before + 3) << "after Commit each Set is saved on its own again";
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetString("owned"), "sword");
}

TEST_F(PrefsTest, ClosingTheStoreInsideABatchKeepsWhatTheBatchWrote) {
  {
    SaveBatch batch;
    PlayerPrefs::SetInt("level", 4);
    prefs::Storage::Close();
  }
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

}  // namespace
