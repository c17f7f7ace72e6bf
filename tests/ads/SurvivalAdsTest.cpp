// Adverts around a real survival run: none while the fight runs, and the game-over popup's
// double-souls video paid into the run through the reward popup.
#include "../modes/SurvivalFixture.h"
#include "game/ads/AdsManager.h"
#include "game/modes/SurvivalManager.h"
#include "game/online/GotRewardPopup.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/ads/VideoAds.h"
#include "platform/analytics/Analytics.h"

namespace {

using ads::HouseAdNetwork;

class SurvivalAdsTest : public SurvivalTest {
 protected:
  void SetUp() override {
    SurvivalTest::SetUp();
    // The advert services keep their state in statics, so Reset comes before the settings: nothing
    // it clears can take away the creative or the short timings given here.
    Reset();
    HouseAdNetwork::SetCreatives({{"Sky Raiders", "", "", ""}});
    auto& s = HouseAdNetwork::Settings();
    s.fill = true;
    s.loadSeconds = 0.1f;
    s.videoSeconds = 1;
  }
  void TearDown() override {
    Reset();
    SurvivalTest::TearDown();
  }
  // Called from both SetUp and TearDown, because the static state would otherwise pass from one
  // test into the next.
  static void Reset() {
    HouseAdNetwork::Reset();
    ads::RewardBasedVideoAd::Instance().Reset();
    ads::VideoAds::Reset();
    analytics::Analytics::Reset();
  }
};

TEST_F(SurvivalAdsTest, NoAdvertCoversTheFightAndTheDoubledSoulsJoinTheRun) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return Waves().isActive; }, 3));
  AdsManager& ads = *AdsManager::adcontrol;
  ASSERT_TRUE(ads.IsLoadedVideo());
  // A loaded video was asserted just above, so an empty screen after these two calls means the
  // adverts were held back, not that none was ready.
  ads.ShowAutoInterstitialAd();
  ads.ShowRewardedAd();
  EXPECT_FALSE(HouseAdNetwork::Showing()) << "the fight is running";

  SurvivalManager& run = *SurvivalManager::instance;
  run.soulsGained = 40;
  KillPlayer();
  ASSERT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
  Frame();
  ASSERT_TRUE(Shown("SurvivalUI/GameOverPopup/VideoPanel")) << "a video can be shown: the offer stands";
  Popup().DoubleSoulButton();
  ASSERT_TRUE(HouseAdNetwork::Showing());
  // The video lasts 1 s by the fixture's settings, so 3 s is ample for it to become closable.
  ASSERT_TRUE(RunUntil([] { return HouseAdNetwork::CurrentView().canClose; }, 3));
  EXPECT_TRUE(HouseAdNetwork::Close());
  // Closing after the full video pays the reward: 40 souls become 80.
  EXPECT_EQ(run.soulsGained, 80);
  ASSERT_TRUE(GotRewardPopup::instance);
  EXPECT_TRUE(GotRewardPopup::instance->isOpen);
}

TEST_F(SurvivalAdsTest, ARunWithoutSoulsIsNotOfferedTheDoubling) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return Waves().isActive; }, 3));
  // With a video ready, the missing offer below can only come from the run's zero souls.
  ASSERT_TRUE(AdsManager::adcontrol->IsLoadedVideo());
  SurvivalManager::instance->soulsGained = 0;
  KillPlayer();
  ASSERT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
  Frame();
  EXPECT_FALSE(Shown("SurvivalUI/GameOverPopup/VideoPanel"));
  EXPECT_TRUE(Shown("SurvivalUI/GameOverPopup/OfferWallPanel"));
}

TEST_F(SurvivalAdsTest, AVideoLeftUnfinishedIsReplacedWithoutTheSecondService) {
  HouseAdNetwork::Settings().videoServiceSupported = false;
  // Skipping opens after 0.2 s of a 1 s video, so Skip leaves it unfinished.
  HouseAdNetwork::Settings().skipAfterSeconds = 0.2f;
  Start();
  KillPlayer();
  ASSERT_TRUE(RunUntil([&] { return Popup().isOpen; }, 3));
  AdsManager& ads = *AdsManager::adcontrol;
  ASSERT_TRUE(ads.IsLoadedVideo());
  ads.ShowRewardedAd();
  ASSERT_TRUE(RunUntil([] { return HouseAdNetwork::CurrentView().canSkip; }, 2));
  ASSERT_TRUE(HouseAdNetwork::Skip());
  EXPECT_TRUE(RunUntil([&] { return ads.IsLoadedVideo(); }, 2)) << "the next video loads";
}

}  // namespace
