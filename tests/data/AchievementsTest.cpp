// Completing achievements, their notice, and the review prompt counter.
#include "DataFixture.h"
#include "game/data/AchievementManager.h"
#include "game/ui/PopUp.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/ui/Label.h"

using prefs::PlayerPrefs;
using SM = SetupManager;

namespace {

// The notice as a scene builds it: a root, the manager on a child, a popup with two labels.
struct Notice {
  // These pointers do not own anything: the objects belong to the engine's world and are gone
  // after Engine::Reset(), which Restart() also runs.
  engine::GameObject* root;
  AchievementManager* manager;
  PopUp* popup;
  ui::Label* title;
  ui::Label* description;
  int opens = 0;
};

Notice MakeNotice(double duration) {
  Notice n{};
  n.root = &engine::GameObject::Create("AchievementNotice");
  auto& managerObject = engine::GameObject::Create("Manager", &n.root->transform());
  auto& popupObject = engine::GameObject::Create("Popup", &managerObject.transform());
  n.popup = &popupObject.AddComponent<PopUp>();
  n.title = &engine::GameObject::Create("Title", &popupObject.transform()).AddComponent<ui::Label>();
  n.description = &engine::GameObject::Create("Description", &popupObject.transform()).AddComponent<ui::Label>();
  n.popup->title = n.title;
  n.popup->description = n.description;
  popupObject.SetActive(false);
  n.manager = &managerObject.AddComponent<AchievementManager>();
  // The popup and the duration are assigned after the component is attached, so they have to be in
  // place before the first Complete() asks for a notice.
  n.manager->popup = n.popup;
  n.manager->duration = duration;
  return n;
}

// One frame is 0.1 s of game time, so Frames(3) moves a notice 0.3 s closer to its end.
void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(0.1f);
}

}  // namespace

TEST_F(DataTest, CompletingTwiceSavesAndShowsOnce) {
  Load();
  Notice notice = MakeNotice(2);
  // The reference points into the loaded data, which Restart() replaces; the last check therefore
  // looks the achievement up again.
  SM::Achievement& a = *SM::GetAchievement(2, 0);
  a.Complete();
  EXPECT_TRUE(a.achieved);
  EXPECT_TRUE(prefs::ProtectedPrefs::GetBool("achievement2-0completed", false));
  EXPECT_TRUE(notice.popup->isOpen);
  EXPECT_EQ(notice.title->text(), "Armed");
  EXPECT_EQ(notice.description->text(), "Buy a weapon.");
  // Blanking the title makes a second showing visible: a repeated notice would write "Armed" back.
  notice.title->SetText("");
  a.Complete();
  EXPECT_EQ(notice.title->text(), "");
  Restart();
  EXPECT_TRUE(Achieved(2, 0));
}

TEST_F(DataTest, ScoreAchievementFillsInItsThreshold) {
  Load();
  Notice notice = MakeNotice(2);
  // The title has a key of its own, while the description is shared by the score achievements and
  // has {0} replaced by the configured amount, here 500.
  SM::GetAchievement(0, 1)->Complete();
  EXPECT_EQ(notice.title->text(), "Half a thousand");
  EXPECT_EQ(notice.description->text(), "Score more than 500 points.");
  SM::GetAchievement(4, 2)->Complete();  // no such texts
  EXPECT_EQ(notice.title->text(), "txt_not_found");
}

TEST_F(DataTest, NoticeClosesAfterItsDurationAndTheLastOneWins) {
  Load();
  Notice notice = MakeNotice(1);
  for (int i = 0; i < 4; ++i) {
    // Clearing the flag lets the same achievement complete again, as Complete() does nothing once
    // it is set. Three rounds show 0-0 and the fourth shows 2-0, whose title must be the one left.
    SM::GetAchievement(0, 0)->achieved = false;
    SM::GetAchievement(i == 3 ? 2 : 0, 0)->Complete();
    Frames(3);
  }
  EXPECT_EQ(notice.title->text(), "Armed");
  EXPECT_TRUE(notice.popup->isOpen);
  // The loop already ran 0.3 s after the last notice. A timer left over from an earlier notice
  // would have closed the popup by now; the later 0.3 s bring the total to 1.1 s, past the
  // duration of 1.
  Frames(5);
  EXPECT_TRUE(notice.popup->isOpen);  // 0.8 s since the last one
  Frames(3);
  EXPECT_FALSE(notice.popup->isOpen);
}

TEST_F(DataTest, ALaterNoticeRemovesItsWholeTree) {
  Notice first = MakeNotice(1);
  MakeNotice(1);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(AchievementManager::instance.get(), first.manager);
  EXPECT_TRUE(first.root->survivesSceneLoad());
  int trees = 0;
  // Counting roots by name shows that the second notice went with its root and popup, not just its
  // manager component.
  for (auto* root : engine::Engine::RootObjects()) trees += root->name() == "AchievementNotice";
  EXPECT_EQ(trees, 1);
}

TEST_F(DataTest, ReviewPromptAtEveryTenthGameOver) {
  Load();
  // The counter is saved at each call, so the ten game overs may be spread over several runs.
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(SM::CheckReviewRewardWin()) << i;
  EXPECT_EQ(PlayerPrefs::GetInt("reviewShowCount", 0), 9);
  EXPECT_TRUE(SM::CheckReviewRewardWin());
  EXPECT_EQ(SM::reviewShowCount, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("reviewShowCount", -1), 0);
  EXPECT_FALSE(SM::CheckReviewRewardWin());
  EXPECT_EQ(SM::reviewShowCount, 1);
  SM::PressedReviewButton();
  EXPECT_EQ(PlayerPrefs::GetInt("reviewState", 0), 1);
  // Twelve calls would be enough to reach ten again; the counter staying at 1 shows that counting
  // stops once the button was pressed.
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(SM::CheckReviewRewardWin());
  EXPECT_EQ(SM::reviewShowCount, 1);
}
