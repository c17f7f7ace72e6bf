// The protected store's promises: nothing readable at rest, an entry that was altered, moved to
// another key or sealed with another key reads as absent with exactly one line naming the key,
// and the key comes from the setting or from a private key file made once.
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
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
using prefs_test::PrefsTest;
using prefs_test::ReadBytes;

const char* const kKeyA = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const char* const kKeyB = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

bool NoLineContains(const std::string& fragment) { return CountLogLines(fragment) == 0; }

TEST_F(PrefsTest, ProtectedValuesAreNotStoredInTheClear) {
  const std::string secret = "socialId-4711-SECRET";
  ProtectedPrefs::SetString("socialId", secret);
  ProtectedPrefs::SetInt("souls", 0x5a5a5a5a);
  PlayerPrefs::SetString("plainCheck", "PLAIN-VISIBLE");
  // While open the newest writes sit in the write-ahead log; after Close they are in the file.
  for (int phase = 0; phase < 2; ++phase) {
    const std::string raw = ReadBytes(DatabasePath()) + ReadBytes(DatabasePath().string() + "-wal");
    EXPECT_NE(raw.find("PLAIN-VISIBLE"), std::string::npos) << "the search itself works";
    EXPECT_EQ(raw.find(secret), std::string::npos) << phase;
    EXPECT_EQ(raw.find("ZZZZ"), std::string::npos) << phase;
    Storage::Close();
  }
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetString("socialId", ""), secret);
  EXPECT_EQ(ProtectedPrefs::GetInt("souls", 0), 0x5a5a5a5a);
}

TEST_F(PrefsTest, TwoWritesOfOneValueLookDifferentOnDisk) {
  ProtectedPrefs::SetInt("jades", 5);
  Storage::Close();
  const std::string first = ReadBytes(DatabasePath());
  Reopen();
  ProtectedPrefs::SetInt("jades", 6);
  ProtectedPrefs::SetInt("jades", 5);
  Storage::Close();
  EXPECT_NE(ReadBytes(DatabasePath()), first) << "a fresh nonce for every write";
}

struct Damage {
  const char* what;
  const char* sql;
};

TEST_F(PrefsTest, AlteredOrMovedEntriesReadAsAbsentWithOneLineNamingTheKey) {
  const Damage cases[] = {
      {"ciphertext byte flipped",
       "UPDATE protected_prefs SET value = substr(value, 1, 30) || CASE WHEN substr(value, 31, 1) "
       "= x'00' THEN x'01' ELSE x'00' END || substr(value, 32) WHERE key = 'souls'"},
      {"nonce replaced",
       "UPDATE protected_prefs SET value = zeroblob(24) || substr(value, 25) WHERE key = 'souls'"},
      {"truncated", "UPDATE protected_prefs SET value = substr(value, 1, 20) WHERE key = 'souls'"},
      {"not sealed", "UPDATE protected_prefs SET kind = 1, value = 999999 WHERE key = 'souls'"},
      {"moved to another key",
       "UPDATE protected_prefs SET value = (SELECT value FROM protected_prefs WHERE key = 'jades') "
       "WHERE key = 'souls'"},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    ProtectedPrefs::SetInt("souls", 999999);
    ProtectedPrefs::SetInt("jades", 12);
    Storage::Close();
    ExecSql(DatabasePath(), damage.sql);
    engine::Debug::ClearLog();
    Reopen();

    EXPECT_EQ(ProtectedPrefs::GetInt("souls", -1), -1);
    EXPECT_FALSE(ProtectedPrefs::HasKey("souls"));
    EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 12);
    ASSERT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_EQ(CountLogLines("\"souls\""), 1);
    EXPECT_TRUE(NoLineContains("999999"));
  }
  // A copy under a new key name is refused as well, and the original stays readable.
  ExecSql(DatabasePath(),
          "INSERT INTO protected_prefs SELECT 'rating', kind, value FROM "
          "protected_prefs WHERE key = 'jades'");
  engine::Debug::ClearLog();
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetInt("rating", 1000), 1000);
  EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 12);
  EXPECT_EQ(CountLogLines("\"rating\""), 1);

  // Setting a key again replaces its bad entry for good.
  ProtectedPrefs::SetInt("rating", 1200);
  ProtectedPrefs::SetInt("souls", 5);
  engine::Debug::ClearLog();
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetInt("rating", 0), 1200);
  EXPECT_TRUE(engine::Debug::Lines().empty());
}

TEST_F(PrefsTest, TheKeyFileIsMadeOncePrivateAndNeverLogged) {
  ProtectedPrefs::SetString("name", "Ada");
  struct stat info {};
  ASSERT_EQ(stat(KeyPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string key = ReadBytes(KeyPath());
  EXPECT_EQ(key.size(), 32u);
  EXPECT_FALSE(std::filesystem::exists(KeyPath().string() + ".tmp"));

  Reopen();
  EXPECT_EQ(ReadBytes(KeyPath()), key);
  EXPECT_EQ(ProtectedPrefs::GetString("name", ""), "Ada");
  EXPECT_TRUE(NoLineContains(Hex(key)));

  // A damaged key file is an error, and is never replaced: that would lose every value for good.
  Storage::Close();
  { std::ofstream(KeyPath(), std::ios::binary | std::ios::trunc) << "short"; }
  engine::Debug::ClearLog();
  EXPECT_FALSE(Storage::Open(dir_));
  EXPECT_EQ(CountLogLines("key file"), 1);
  EXPECT_EQ(ReadBytes(KeyPath()), "short");
}

TEST_F(PrefsTest, TheKeySettingTakesPrecedenceOverTheKeyFile) {
  Storage::Close();
  std::filesystem::remove(KeyPath());
  setenv("DRAVO_PREFS_KEY", kKeyA, 1);
  Reopen();
  ProtectedPrefs::SetInt("mastery", 3);
  EXPECT_FALSE(std::filesystem::exists(KeyPath())) << "no key file while the setting gives the key";
  Reopen();
  EXPECT_EQ(ProtectedPrefs::GetInt("mastery", 0), 3);
  EXPECT_TRUE(engine::Debug::Lines().empty());
  EXPECT_TRUE(NoLineContains(kKeyA));
}

struct WrongKey {
  const char* what;
  void (*use)(const std::filesystem::path& keyFile);
  void (*undo)(const std::filesystem::path& keyFile);
};

// A key that opens none of the saved entries reads them all as absent, and nothing is written
// over them or made in the key file's place: the right key finds every one of them again.
TEST_F(PrefsTest, AKeyThatOpensNoEntryLeavesTheStoreAsItWas) {
  const WrongKey cases[] = {
      {"another setting", [](const auto&) { setenv("DRAVO_PREFS_KEY", kKeyB, 1); },
       [](const auto&) { unsetenv("DRAVO_PREFS_KEY"); }},
      {"the key file gone",
       [](const auto& key) { std::filesystem::rename(key, key.string() + ".away"); },
       [](const auto& key) { std::filesystem::rename(key.string() + ".away", key); }},
  };
  for (const WrongKey& wrong : cases) {
    SCOPED_TRACE(wrong.what);
    const std::filesystem::path dir = dir_ / wrong.what;
    const std::filesystem::path keyFile = dir / Storage::kKeyFile;
    ASSERT_TRUE(Storage::Open(dir));
    ProtectedPrefs::SetInt("jades", 300);
    ProtectedPrefs::SetString("equippedweapons", "sword");
    Storage::Close();

    wrong.use(keyFile);
    engine::Debug::ClearLog();
    ASSERT_TRUE(Storage::Open(dir));
    ASSERT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_EQ(CountLogLines("no saved entry can be read (2 in the file"), 1) << engine::Debug::Lines()[0].text;
    EXPECT_TRUE(NoLineContains(kKeyB));
    EXPECT_FALSE(ProtectedPrefs::HasKey("jades"));
    EXPECT_TRUE(ProtectedPrefs::WasLost("jades"));
    // The run goes on in memory; the plain store still saves.
    EXPECT_FALSE(ProtectedPrefs::SetInt("jades", 5000));
    EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 5000);
    ProtectedPrefs::DeleteKey("equippedweapons");
    EXPECT_TRUE(PlayerPrefs::SetInt("tutorial1Played", 1));
    Storage::Close();
    EXPECT_EQ(std::filesystem::exists(keyFile), std::string(wrong.what) == "another setting");

    wrong.undo(keyFile);
    engine::Debug::ClearLog();
    ASSERT_TRUE(Storage::Open(dir));
    EXPECT_EQ(ProtectedPrefs::GetInt("jades", 0), 300);
    EXPECT_EQ(ProtectedPrefs::GetString("equippedweapons", ""), "sword");
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial1Played", 0), 1);
    EXPECT_TRUE(engine::Debug::Lines().empty());
    Storage::Close();
  }
}

TEST_F(PrefsTest, AMalformedKeySettingIsOneErrorThatDoesNotEchoIt) {
  const std::string tooShort = std::string(kKeyA).substr(0, 62);
  const std::string notHex = std::string(63, 'a') + "g";
  for (const std::string& bad : {tooShort, notHex, std::string(kKeyA) + "00"}) {
    SCOPED_TRACE(bad);
    setenv("DRAVO_PREFS_KEY", bad.c_str(), 1);
    engine::Debug::ClearLog();
    EXPECT_FALSE(Storage::Open(dir_));
    ASSERT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_EQ(CountLogLines("DRAVO_PREFS_KEY"), 1);
    EXPECT_TRUE(NoLineContains(bad.substr(0, 16)));
  }
}

}  // namespace
