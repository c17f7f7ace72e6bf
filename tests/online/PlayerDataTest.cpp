// The player data taken into the game: its seven steps, bad answers, and the pending leaderboard
// rewards paid through the reward popup, weekly first, saved until paid and acknowledged.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "game/data/EconomyManager.h"
#include "game/data/RewardLedger.h"
#include "game/online/GotRewardPopup.h"
#include "platform/engine/Log.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

using SM = SetupManager;
using prefs::ProtectedPrefs;

// Puts the static SetupManager fields to known values. They outlive a test case, so each pass
// builds a Before first, otherwise a value taken from one answer would count as kept in the next.
// The weekly string starts unset while the daily one holds "0;10".
struct Before {
  Before() {
    SM::dailyRewardString = "0;10";
    SM::weeklyRewardString.reset();
    SM::duelIp = "10.0.0.9";
    SM::dailyHighScore = 77;
    SM::rating = 1100;
  }
};

TEST_F(OnlineTest, PlayerDataKeepsWhatItDoesNotSendAndTakesTheRest) {
  // A pending review reward is what the reward check shows first, so the leaderboard strings
  // stay in place for the table to see; the stand-in popup shows without paying.
  SM::rewardPresenter = [](bool, int, int) { return true; };
  struct Case {
    const char* name;
    const char* text;
    const char* daily;
    const char* weekly;
    const char* duelIp;
    int dailyHighScore, rating;
  };
  const Case cases[] = {
      {"everything", R"({"dailyHighScore":500,"dailyReward":"7;3","weeklyReward":"4;2","rating":1250,"duelIp":"mm.example:1946","dailyRewardId":"d7","weeklyRewardId":"w4"})",
       "7;3", "4;2", "mm.example:1946", 500, 1250},
      {"empty strings keep the earlier ones", R"({"DAILYHIGHSCORE":12,"dailyReward":"","weeklyReward":"","rating":990,"duelIp":""})",
       "0;10", "", "10.0.0.9", 12, 990},
      {"absent numbers keep theirs", R"({"duelIp":"1.2.3.4","unknown":[1]})", "0;10", "", "1.2.3.4", 77, 1100},
      {"a malformed reward is not kept", R"({"weeklyReward":"lots","weeklyRewardId":"w1","rating":1001})", "0;10", "",
       "10.0.0.9", 77, 1001},
      {"a reward without an id is not kept", R"({"weeklyReward":"4;2","rating":1002})", "0;10", "", "10.0.0.9", 77, 1002},
      {"nor one with a broken id", R"({"weeklyReward":"4;2","weeklyRewardId":"a,b","rating":1003})", "0;10", "",
       "10.0.0.9", 77, 1003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Before before;
    SM::reviewState = 1;
    SM::OnPlayerData(c.text);
    EXPECT_EQ(SM::reviewState, 2) << "the reward check ran";
    EXPECT_EQ(SM::dailyRewardString.value_or(""), c.daily);
    EXPECT_EQ(SM::weeklyRewardString.value_or(""), c.weekly);
    EXPECT_EQ(SM::duelIp, c.duelIp);
    EXPECT_EQ(SM::dailyHighScore, c.dailyHighScore);
    EXPECT_EQ(SM::rating, c.rating);
    if (std::string(c.name) == "everything") {
      EXPECT_EQ(ProtectedPrefs::GetString("dailyRewardString"), "7;3") << "kept rewards are saved";
      EXPECT_EQ(ProtectedPrefs::GetString("weeklyRewardString"), "4;2");
      EXPECT_EQ(ProtectedPrefs::GetString("weeklyRewardId"), "w4");
    }
  }
  EXPECT_EQ(LogCount("\"lots\" is not \"type;amount\""), 1);
  EXPECT_EQ(LogCount("weekly reward has no valid id"), 2);
}

TEST_F(OnlineTest, PlayerDataThatIsNotPlayerDataChangesNothing) {
  // The texts go from no JSON at all, through JSON that is not an object, to objects with a wrong
  // type, a fraction, or a number beyond a 32-bit int. In {"dailyReward":5,"rating":3} the rating
  // alone would be fine, yet 1100 must stay: an answer is taken whole or not at all.
  for (const char* text : {"", "<html>", "[]", "42", R"({"rating":"high"})", R"({"dailyReward":5,"rating":3})",
                           R"({"dailyHighScore":1.5})", R"({"rating":99999999999})"}) {
    Before before;
    // Cleared in each pass, so the single log line expected below belongs to this text alone.
    engine::Debug::ClearLog();
    SM::OnPlayerData(text);
    EXPECT_EQ(SM::rating, 1100) << text;
    EXPECT_EQ(SM::dailyHighScore, 77) << text;
    EXPECT_EQ(SM::dailyRewardString.value_or(""), "0;10") << text;
    EXPECT_EQ(LogCount("player data not read, nothing changes"), 1) << text;
  }
}

struct RewardFlowTest : OnlineTest {
  void SetUp() override {
    OnlineTest::SetUp();
    AddPopup();
    ASSERT_TRUE(SignInAsPlayer());
    server.Answer("/getPlayerData.php", {200, kBothRewards});
  }
  // The game started again on the saved state: a new client and a new popup.
  void RestartGame() {
    Restart();
    AddClient();
    AddPopup();
  }
  void AddPopup() {
    auto& object = engine::GameObject::Create("GotRewardPopup");
    popup = &object.AddComponent<GotRewardPopup>();
    popup->descText = &engine::GameObject::Create("Desc", &object.transform()).AddComponent<ui::Label>();
    popup->amountText = &engine::GameObject::Create("Amount", &object.transform()).AddComponent<ui::Label>();
    popup->sprites = {"souls", "jades", "pack0", "pack1", "pack2", "pack3"};
    object.SetActive(false);
  }
  static int Jades() { return EconomyManager::GetInstance().jades; }
  static int Souls() { return EconomyManager::GetInstance().souls; }
  std::vector<std::string> Acks() const {
    std::vector<std::string> kinds;
    for (const auto& r : server.RequestsTo("/ackReward")) kinds.push_back(r.Param("id") + " " + r.authorization);
    return kinds;
  }
  size_t AcksOf(const std::string& id) const {
    size_t n = 0;
    for (const auto& r : server.RequestsTo("/ackReward")) n += r.Param("id") == id;
    return n;
  }
  // Takes the player data and shows what it brings (the popup opens with the first reward).
  void FetchPlayerData() {
    Http().GetStartupData(SM::OnPlayerData);
    ASSERT_TRUE(web_test::Settle());
  }
  static constexpr const char* kBothRewards =
      R"({"dailyHighScore":0,"dailyReward":"1;10","weeklyReward":"0;50","rating":1000,"duelIp":"",)"
      R"("dailyRewardId":"d20850","weeklyRewardId":"w2980"})";
  GotRewardPopup* popup = nullptr;
};

TEST_F(RewardFlowTest, WeeklyAndDailyRewardsArePaidThroughThePopupWeeklyFirstAndAcknowledged) {
  Http().GetStartupData(SM::OnPlayerData);
  ASSERT_TRUE(web_test::Settle());
  ASSERT_TRUE(popup->isOpen);
  EXPECT_EQ(popup->descText->text(), "Weekly reward");
  EXPECT_EQ(Souls(), 100) << "50 souls, credited twice as every soul income";
  EXPECT_EQ(Jades(), 0);
  web_test::Settle();
  const std::string bearer = "Bearer " + server.LastToken();
  EXPECT_EQ(Acks(), std::vector<std::string>{"w2980 " + bearer});
  EXPECT_EQ(ProtectedPrefs::GetString("dailyRewardString"), "1;10") << "the reward behind it is saved";
  EXPECT_FALSE(ProtectedPrefs::HasKey("weeklyRewardString"));

  popup->Close();
  EXPECT_EQ(popup->descText->text(), "Daily reward");
  EXPECT_EQ(Jades(), 10);
  web_test::Settle();
  EXPECT_EQ(Acks(), (std::vector<std::string>{"w2980 " + bearer, "d20850 " + bearer}));
  EXPECT_FALSE(ProtectedPrefs::HasKey("dailyRewardString"));
  popup->Close();
  EXPECT_FALSE(popup->isOpen);
}

TEST_F(RewardFlowTest, ARewardQueuedBehindAnotherOutlivesTheGameClosing) {
  Http().GetStartupData(SM::OnPlayerData);
  ASSERT_TRUE(web_test::Settle());
  ASSERT_EQ(popup->descText->text(), "Weekly reward");
  Restart();  // closed with the weekly popup up; the daily reward was never shown
  ASSERT_EQ(SM::dailyRewardString.value_or(""), "1;10");
  AddClient();
  server.Answer("/getPlayerData.php", {200, R"({"dailyReward":"","weeklyReward":""})"});
  FetchPlayerData();
  EXPECT_EQ(Jades(), 10) << "paid in the next run, though the server sent it no more";
  EXPECT_FALSE(SM::dailyRewardString);
  EXPECT_EQ(Acks().size(), 2u);
}

// The server keeps sending a reward until its acknowledgement arrives: while /ackReward fails,
// every player-data answer carries it again, across a restart too. It is paid once, and its
// acknowledgement goes again with growing waits until the server takes it.
TEST_F(RewardFlowTest, ARewardWhoseAcknowledgementFailsIsPaidOnceAndAcknowledgedLater) {
  server.Answer("/ackReward", {503, "busy"});
  FetchPlayerData();
  popup->Close();
  ASSERT_EQ(Souls(), 100);
  ASSERT_EQ(Jades(), 10);
  popup->Close();
  for (int i = 0; i < 3; ++i) FetchPlayerData();
  EXPECT_FALSE(popup->isOpen) << "nothing new to show";
  EXPECT_EQ(Souls(), 100);
  EXPECT_EQ(Jades(), 10);

  // Closed before the server took either acknowledgement: the next run pays nothing again.
  // The server counts a request as it arrives, the game its failure once the answer is back: both
  // are waited for.
  ASSERT_TRUE(web_test::RunUntil([&] {
    return AcksOf("w2980") >= 2 && AcksOf("d20850") >= 2 && LogCount("POST /ackReward failed") >= 4;
  })) << "tried again, and each failure said so";
  RestartGame();
  FetchPlayerData();
  EXPECT_EQ(Souls(), 100);
  EXPECT_EQ(Jades(), 10);
  EXPECT_FALSE(popup->isOpen);

  server.Answer("/ackReward", {200, R"({"acknowledged":true})"});
  ASSERT_TRUE(web_test::RunUntil([&] { return RewardLedger::Unacknowledged().empty(); }));
  EXPECT_GE(AcksOf("w2980"), 3u);
  EXPECT_GE(AcksOf("d20850"), 3u);
  // An answer that left the server before the acknowledgement did still carries the reward.
  FetchPlayerData();
  EXPECT_EQ(Souls(), 100);
  EXPECT_EQ(Jades(), 10);
  const size_t sent = Acks().size();
  web_test::Settle();
  EXPECT_EQ(Acks().size(), sent) << "an acknowledged reward is not acknowledged again";
}

// A game saved before rewards had ids kept its pending reward as a bare string: the server still
// holds it (it was never acknowledged) and sends it again with its id, so it is paid once.
TEST_F(RewardFlowTest, ARewardSavedWithoutAnIdIsTakenFromTheServerInstead) {
  ProtectedPrefs::SetString("dailyRewardString", "1;10");
  RestartGame();
  EXPECT_FALSE(SM::dailyRewardString);
  EXPECT_FALSE(ProtectedPrefs::HasKey("dailyRewardString"));
  server.Answer("/getPlayerData.php", {200, R"({"dailyReward":"1;10","dailyRewardId":"d20850"})"});
  FetchPlayerData();
  EXPECT_EQ(Jades(), 10);
  popup->Close();
  EXPECT_EQ(Jades(), 10);
}

}  // namespace
