// A scratch layer over the stores: inside it every change reads back at once and none reaches the
// file; ending it (or closing the store) puts back every value, deleted ones too.
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/SaveBatch.h"
#include "platform/prefs/Storage.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;
using prefs::Storage;
using prefs_test::PrefsTest;
using prefs_test::ReadBytes;

TEST_F(PrefsTest, AScratchLayerChangesNothingOnDiskAndEndsWithEveryValueAsBefore) {
  PlayerPrefs::SetInt("tutorial", 1);
  ProtectedPrefs::SetInt("souls", 777);
  ProtectedPrefs::SetString("equipped", "sword3");
  const std::string file = ReadBytes(DatabasePath());

  ASSERT_TRUE(Storage::BeginScratch());
  EXPECT_FALSE(Storage::BeginScratch()) << "one layer at a time";
  ProtectedPrefs::DeleteAll();
  PlayerPrefs::DeleteKey("tutorial");
  EXPECT_TRUE(ProtectedPrefs::SetInt("souls", 5)) << "a scratch change holds as well as it ever will";
  PlayerPrefs::SetString("new", "value");
  EXPECT_EQ(ProtectedPrefs::GetInt("souls"), 5);
  EXPECT_FALSE(ProtectedPrefs::HasKey("equipped"));
  EXPECT_EQ(ReadBytes(DatabasePath()), file) << "nothing reaches the file";
  Storage::EndScratch();

  EXPECT_EQ(ProtectedPrefs::GetInt("souls"), 777);
  EXPECT_EQ(ProtectedPrefs::GetString("equipped"), "sword3");
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("new"));
  EXPECT_TRUE(ProtectedPrefs::SetInt("souls", 778));
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetInt("souls"), 778) << "after the layer, changes are saved again";
  EXPECT_FALSE(PlayerPrefs::HasKey("new"));
}

TEST_F(PrefsTest, AScratchLayerEndsWithTheStoreAndWaitsForAnOpenBatch) {
  ProtectedPrefs::SetInt("souls", 10);
  {
    prefs::SaveBatch batch;
    EXPECT_FALSE(Storage::BeginScratch()) << "it would split the batch";
  }
  ASSERT_TRUE(Storage::BeginScratch());
  ProtectedPrefs::SetInt("souls", 99);
  Storage::Close();  // a game quitting while a run is watched
  EXPECT_FALSE(Storage::InScratch());
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetInt("souls"), 10);
}

}  // namespace
