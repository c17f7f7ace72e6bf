// The reward popup: what each reward type shows and pays, and the order of pending rewards.
#include "DataFixture.h"
#include "game/data/EconomyManager.h"
#include "game/online/GotRewardPopup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"

using SM = SetupManager;

namespace {

// Loads before the popup exists, so whatever a test later sees in the popup comes from its own
// calls. The load starts from a new save, so souls, jades and packs are all zero and the totals
// checked below are exactly what the rewards paid.
struct RewardPopupFixture : DataTest {
  void SetUp() override {
    DataTest::SetUp();
    Load();
    auto& object = engine::GameObject::Create("GotRewardPopup");
    popup = &object.AddComponent<GotRewardPopup>();
    popup->amountText = &engine::GameObject::Create("Amount", &object.transform()).AddComponent<ui::Label>();
    popup->descText = &engine::GameObject::Create("Desc", &object.transform()).AddComponent<ui::Label>();
    popup->rewardImage = &engine::GameObject::Create("Image", &object.transform()).AddComponent<ui::Image>();
    // A reward's picture number is an index into this list: the packs 0 to 3 sit at 2 to 5, so
    // reward type 3 shows "pack1" and pays pack 1.
    popup->sprites = {"souls", "jades", "pack0", "pack1", "pack2", "pack3"};
    object.SetActive(false);
  }
  int Souls() { return EconomyManager::GetInstance().souls; }
  int Jades() { return EconomyManager::GetInstance().jades; }
  std::vector<int> Packs() {
    std::vector<int> out;
    for (const auto& p : SM::data->packs) out.push_back(p.amount);
    return out;
  }
  GotRewardPopup* popup = nullptr;
};

// The souls, jades and packs are the balances after the payment, counted from a wallet of zero.
// The picture may lie past the end of the sprite list, as 7 does for the unknown type.
struct RewardCase {
  const char* name;
  bool isDaily;
  int type;
  int amount;
  std::string desc;
  std::string amountText;
  int picture;
  int souls, jades;
  std::vector<int> packs;
};

class RewardTypes : public RewardPopupFixture, public ::testing::WithParamInterface<RewardCase> {};

}  // namespace

TEST_P(RewardTypes, ShowAndPay) {
  const RewardCase& c = GetParam();
  // Set for every case but expected only in the doubled-souls one: type 102 shows 4.224 there
  // while the balance stays 0, so that popup announces the souls without paying them.
  SM::doubledSoulAmount = 4224;
  popup->SetReward(c.isDaily, c.type, c.amount);
  EXPECT_EQ(popup->descText->text(), c.desc);
  EXPECT_EQ(popup->amountText->text(), c.amountText);
  EXPECT_EQ(popup->picture, c.picture);
  // A type without a picture in the list keeps the image as it was (here: none).
  EXPECT_EQ(popup->rewardImage->sprite, c.picture < 6 ? popup->sprites[c.picture] : "");
  EXPECT_EQ(Souls(), c.souls);
  EXPECT_EQ(Jades(), c.jades);
  EXPECT_EQ(Packs(), c.packs);
  // The fallback is 0, so a case that pays nothing passes whether or not the key was ever written.
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt("souls", 0), c.souls);
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt("jades", 0), c.jades);
}

// For souls the label shows the amount passed in while the wallet gains twice that: 1500 is shown
// as 1.500 and pays 3000. Types 2 to 5 pay pack type minus 2, so type 5 with amount 2 gives two of
// pack 3. Types 101 and 999 ignore the amount: with 0 they still pay one pack 0 and 5000 jades.
INSTANTIATE_TEST_SUITE_P(
    Rewards, RewardTypes,
    ::testing::Values(
        RewardCase{"dailySouls", true, 0, 1500, "Daily reward", "1.500", 0, 3000, 0, {0, 0, 0, 0}},
        RewardCase{"weeklyJades", false, 1, 25, "Weekly reward", "25", 1, 0, 25, {0, 0, 0, 0}},
        RewardCase{"onePack", true, 3, 1, "Daily reward", "", 3, 0, 0, {0, 1, 0, 0}},
        RewardCase{"twoPacks", false, 5, 2, "Weekly reward", "2", 5, 0, 0, {0, 0, 0, 2}},
        RewardCase{"unknownType", true, 7, 4, "Daily reward", "4", 7, 0, 0, {0, 0, 0, 0}},
        RewardCase{"review", false, 100, 1, "Thanks for the review!", "", 4, 0, 0, {0, 0, 1, 0}},
        RewardCase{"duel", false, 101, 0, "You won a pack!", "", 2, 0, 0, {1, 0, 0, 0}},
        RewardCase{"doubledSouls", false, 102, 0, "+ souls", "4.224", 0, 0, 0, {0, 0, 0, 0}},
        RewardCase{"compensation", false, 999, 0, "The upgrade system has changed and old stones are removed!", "5.000",
                   1, 0, 5000, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pending reward is a "type;amount" string, so "0;50" is 50 souls, paid as 100, and "1;10" is 10
// jades. Each check takes one reward and clears its string; the other waits until the popup
// closes.
TEST_F(RewardPopupFixture, WeeklyRewardComesBeforeDaily) {
  SM::dailyRewardString = "1;10";
  SM::weeklyRewardString = "0;50";
  SM::CheckForRewards();
  EXPECT_TRUE(popup->isOpen);
  EXPECT_EQ(popup->descText->text(), "Weekly reward");
  EXPECT_EQ(Souls(), 100);
  EXPECT_EQ(Jades(), 0);
  EXPECT_FALSE(SM::weeklyRewardString);
  popup->Close();  // shows the next one at once
  EXPECT_TRUE(popup->isOpen);
  EXPECT_EQ(popup->descText->text(), "Daily reward");
  EXPECT_EQ(Jades(), 10);
  EXPECT_FALSE(SM::dailyRewardString);
  popup->Close();
  EXPECT_FALSE(popup->isOpen);
  EXPECT_EQ(Jades(), 10);
}

// The review state goes from 1, button pressed, to 2, reward given. The 2 is saved as well as held
// in memory, which keeps the pack from being paid again in a later run.
TEST_F(RewardPopupFixture, ReviewRewardIsGivenOnce) {
  SM::PressedReviewButton();
  SM::dailyRewardString = "1;10";
  SM::CheckForRewards();
  EXPECT_EQ(SM::reviewState, 2);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("reviewState", 0), 2);
  EXPECT_EQ(Packs(), (std::vector<int>{0, 0, 1, 0}));
  // The review reward went first, so the daily one must still be waiting; it is paid only after
  // the first Close().
  EXPECT_TRUE(SM::dailyRewardString);
  popup->Close();
  EXPECT_EQ(Jades(), 10);
  popup->Close();
  EXPECT_EQ(Packs(), (std::vector<int>{0, 0, 1, 0}));
  // Pressing the rate button again once the reward was given must not make it pending again.
  SM::PressedReviewButton();
  SM::CheckForRewards();
  EXPECT_EQ(SM::reviewState, 2);
  EXPECT_EQ(Packs(), (std::vector<int>{0, 0, 1, 0}));
}

// In turn: no separator, a type that is no number, no amount, an amount that is no number, and a
// negative amount. Each is refused without a popup or a payment, and its text is kept unchanged
// instead of being cleared.
TEST_F(RewardPopupFixture, MalformedRewardStaysPending) {
  for (const char* bad : {"12", "a;3", "1;", "1;x", "1;-5"}) {
    SM::weeklyRewardString = bad;
    SM::CheckForRewards();
    EXPECT_FALSE(popup->isOpen) << bad;
    EXPECT_EQ(SM::weeklyRewardString.value_or(""), bad);
  }
  EXPECT_EQ(Jades(), 0);
  // Blanks around both numbers are accepted, and the refused strings before it do not block a good
  // one: this pays 7 jades.
  SM::weeklyRewardString = " 1 ; 7 ";
  SM::CheckForRewards();
  EXPECT_EQ(Jades(), 7);
}

TEST_F(RewardPopupFixture, NothingPendingShowsNothing) {
  SM::weeklyRewardString = "";
  SM::CheckForRewards();
  EXPECT_FALSE(popup->isOpen);
}
