// The advertising components over the house network: who is paid for which video, the game-over
// cadence, test mode, and adverts that never cover play.
#include <gtest/gtest.h>

#include <fstream>

#include "../replay/TempDir.h"
#include "../scenes/SceneFixture.h"
#include "game/ads/HouseAdverts.h"
#include "game/ads/AdManagerss.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ShopManager.h"
#include "game/ads/ShopPopup.h"
#include "game/core/SceneLoader.h"
#include "game/data/EconomyManager.h"
#include "game/data/SaveKeys.h"
#include "game/online/GotRewardPopup.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/RewardPopupTemplate.h"
#include "game/scenes/SharedServices.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/ads/VideoAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

using ads::HouseAdNetwork;

// Where a test's rewarded videos come from. Build turns the choice into a setting: MobileAds
// leaves the component as the scene made it, VideoService empties its ad unit id.
enum class Source { MobileAds, VideoService };

// The one advert in the network during most tests. Taking it out of the creatives is how a test
// leaves the network with nothing to show.
const ads::AdCreative kOtherGame{"Sky Raiders", "", "", ""};

class AdsTest : public SceneTest {
 protected:
  // The settings come after the reset and before a test calls Build, so a test can still change
  // them for its first loads. Skipping opens at 0.3 s and a video lasts 1.0 s, which leaves a
  // window where SkipVideo can leave one unfinished.
  void SetUp() override {
    SceneTest::SetUp();
    ResetServices();
    HouseAdNetwork::SetCreatives({kOtherGame});
    auto& s = HouseAdNetwork::Settings();
    s.fill = true;
    s.loadSeconds = 0.1f;
    s.closeAfterSeconds = 0.5f;
    s.videoSeconds = 1.0f;
    s.skipAfterSeconds = 0.3f;
  }
  void TearDown() override {
    ResetServices();
    SceneTest::TearDown();
  }
  // These services are static and outlive a scene, so they are cleared on both sides of a test;
  // otherwise a loaded video or a creative would carry over into the next one.
  static void ResetServices() {
    HouseAdNetwork::Reset();
    HouseAdNetwork::SetCreatives({});
    ads::RewardBasedVideoAd::Instance().Reset();
    ads::VideoAds::Reset();
    analytics::Analytics::Reset();
  }
  // The shared services as every scene builds them, with a reward popup, once the first loads
  // have answered. `source` picks where videos come from.
  void Build(Source source = Source::MobileAds, bool test = false) {
    SharedServices::Add();
    // Both settings are changed before the first frame runs below.
    AdsManager* ads = AdsManager::adcontrol.get();
    ASSERT_TRUE(ads);
    ads->isTest = test;
    // Without an ad unit id the mobile ads service never fills, and videos come from the other.
    if (source == Source::VideoService) ads->REWARDEDID.clear();
    GameObject& canvas = menu::CanvasRoot("Screen", 0);
    BuildRewardPopup(canvas);
    Frames(20);
  }
  static bool Showing() { return HouseAdNetwork::Showing(); }
  // Runs the video to its end and closes it.
  static void WatchToEnd() {
    // The wait is bounded: an advert that never becomes closable fails the assertion after 200
    // frames instead of hanging the run. It serves interstitials as well as videos.
    for (int i = 0; i < 200 && !HouseAdNetwork::CurrentView().canClose; ++i) Frames(1);
    ASSERT_TRUE(HouseAdNetwork::Close());
    Frames(2);
  }
  static void SkipVideo() {
    for (int i = 0; i < 200 && !HouseAdNetwork::CurrentView().canSkip; ++i) Frames(1);
    ASSERT_TRUE(HouseAdNetwork::Skip());
    Frames(2);
  }
  static int Souls() { return EconomyManager::GetInstance().souls; }
  static int Jades() { return EconomyManager::GetInstance().jades; }
  // The amount is stored before the video is asked for, because the payout works from this static
  // value: 15 here adds 30 souls.
  static void AskForDoubleSouls(int amount) {
    SetupManager::doubledSoulAmount = amount;
    AdManagerss::ShowRewardedVideo();
  }
  using GameObject = engine::GameObject;
};

// Both components share one video source, so a finished video must be credited by who asked for
// it. Each pass plays a shop video and then a game-over video, and checks both currencies after
// each.
TEST_F(AdsTest, OnlyTheComponentThatAskedIsPaidFromEitherSource) {
  for (Source source : {Source::MobileAds, Source::VideoService}) {
    SCOPED_TRACE(source == Source::MobileAds ? "mobile ads" : "video service");
    Build(source);
    ASSERT_TRUE(AdsManager::adcontrol->IsLoadedVideo());
    // The checks compare with the wallet as it stands after Build, so they do not depend on what a
    // new player starts with.
    const int souls = Souls(), jades = Jades();
    ShopManager::instance->BuyProductID(0);
    ASSERT_TRUE(Showing());
    WatchToEnd();
    EXPECT_EQ(Jades(), jades + 20);
    EXPECT_EQ(Souls(), souls) << "the shop's video pays no souls";

    Frames(20);  // the next video loads
    AskForDoubleSouls(15);
    ASSERT_TRUE(Showing());
    // This waits for the reward and not for the close button, so the next checks run while the
    // video is still open.
    for (int i = 0; i < 200 && !HouseAdNetwork::CurrentView().rewardEarned; ++i) Frames(1);
    // The video has ended but is still on the screen: the souls are saved already, so a game
    // closed now keeps them.
    EXPECT_EQ(prefs::ProtectedPrefs::GetInt(savekeys::kSouls, 0), souls + 30);
    EXPECT_TRUE(GotRewardPopup::instance->isOpen);
    // The popup names the amount that was asked for, 15, although the wallet grows by 30.
    EXPECT_EQ(GotRewardPopup::instance->amountText->text(), "15");
    WatchToEnd();
    EXPECT_EQ(Souls(), souls + 30) << "the wallet doubles the 15 souls";
    EXPECT_EQ(Jades(), jades + 20) << "the game-over video pays no jades";
    EXPECT_EQ(SetupManager::doubledSoulAmount, 0);
    // The second source needs a fresh scene and fresh services. Ending on SetUp also leaves the
    // fixture ready for the TearDown that the framework runs after the test.
    TearDown();
    SetUp();
  }
}

// The balances are read once and compared only at the end, so a payment from any of the three
// attempts would show.
TEST_F(AdsTest, UnfinishedOrLateVideosPayNothing) {
  Build(Source::VideoService);
  const int souls = Souls(), jades = Jades();
  ShopManager::instance->BuyProductID(0);
  SkipVideo();
  EXPECT_TRUE(engine::Debug::Contains("The player skipped the video - DO NOT REWARD!"));
  Frames(20);

  // The placement is ready but nothing can be shown: the service reports a failure.
  HouseAdNetwork::SetCreatives({});
  AskForDoubleSouls(15);
  EXPECT_FALSE(Showing());
  EXPECT_TRUE(engine::Debug::Contains("Video failed to show"));
  HouseAdNetwork::SetCreatives({kOtherGame});
  // Time for a video to be ready again now that there is a creative; the last case needs one that
  // really plays.
  Frames(20);

  // Asked from the game over, finished after a scene load reset the amount.
  AskForDoubleSouls(15);
  ASSERT_TRUE(Showing());
  // The load starts while the video is on screen. The 15 is reset before the video completes, so
  // there is nothing left to double.
  SceneLoader::instance->LoadScene(0);
  WatchToEnd();
  EXPECT_EQ(Souls(), souls);
  EXPECT_EQ(Jades(), jades);
  EXPECT_EQ(AdManagerss::instance->indexads, 0) << "the completed video cleared the pending flag";
}

TEST_F(AdsTest, WithoutAVideoTheButtonsDoNothingAndTestModeShowsAndPaysNothing) {
  // Set before Build, so even the first loads come back empty. The SetUp between the two halves
  // turns fill on again.
  HouseAdNetwork::Settings().fill = false;
  Build();
  ShopManager::OpenShop();
  Frames(2);
  auto* shop = dynamic_cast<ShopPopup*>(ShopManager::instance->popup.get());
  ASSERT_TRUE(shop);
  EXPECT_FALSE(shop->freeJadesButton->interactable());
  ShopManager::instance->BuyProductID(0);
  AskForDoubleSouls(15);
  EXPECT_FALSE(Showing());
  // A request that found no video must leave no pending flag behind, in either component.
  EXPECT_EQ(ShopManager::instance->indexads, 0);
  EXPECT_EQ(AdManagerss::instance->indexads, 0);
  TearDown();
  SetUp();

  Build(Source::MobileAds, /*test=*/true);
  const int souls = Souls(), jades = Jades();
  EXPECT_TRUE(AdsManager::adcontrol->IsLoadedVideo()) << "test mode offers the video";
  ShopManager::instance->BuyProductID(0);
  AskForDoubleSouls(15);
  AdsManager::adcontrol->ShowAutoInterstitialAd();
  // Four game overs would normally bring two interstitials, so the silence here is due to test
  // mode and not to the cadence.
  for (int i = 0; i < 4; ++i) AdManagerss::Gameover();
  Frames(60);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Souls(), souls);
  EXPECT_EQ(Jades(), jades);
}

TEST_F(AdsTest, TheInterstitialShowsAtEverySecondGameOver) {
  Build();
  std::string shown;
  for (int gameOver = 1; gameOver <= 6; ++gameOver) {
    AdManagerss::Gameover();
    // One character for each game over, so a failure prints the whole pattern and not just the
    // first wrong step.
    shown += Showing() ? 'Y' : '-';
    // The advert is closed before the next game over; left open, it would be counted again as a Y.
    if (Showing()) WatchToEnd();
    Frames(60);  // the reload 0.5 s later, and its load
  }
  EXPECT_EQ(shown, "-Y-Y-Y");
}

TEST_F(AdsTest, TheSceneLoadWaitsForTheAutomaticInterstitialAndNoAdvertCoversPlay) {
  Build();
  AdsManager::adcontrol->ShowAutoInterstitialAd();
  ASSERT_TRUE(Showing());
  SceneLoader::instance->LoadScene(0);
  Frames(90);
  EXPECT_FALSE(SceneLoader::instance->loadCalled) << "the loading screen waits, opaque, under the advert";
  WatchToEnd();
  EXPECT_TRUE(SceneLoader::instance->loadCalled);

  // A duel's countdown holds adverts back for as long as it runs.
  Frames(90);
  GameObject& countdown = GameObject::Create("Countdown");
  // The hold is tied to the popup component. Nothing releases it explicitly: destroying its object
  // below is what ends it.
  AdsManager::HoldAdverts(countdown.AddComponent<PopUp>());
  AdsManager::adcontrol->ShowAutoInterstitialAd();
  // Two game overs, since a single one might show nothing merely because of the every-second rule.
  AdManagerss::Gameover();
  AdManagerss::Gameover();
  AskForDoubleSouls(15);
  EXPECT_FALSE(Showing());
  engine::Destroy(&countdown);
  Frames(60);
  EXPECT_FALSE(AdsManager::PlayInProgress()) << "a holder that is gone holds nothing";
}

TEST_F(AdsTest, HouseAdvertsShowTheOtherApplicationsOfThePromotionsFileAndNoneFillsWithout) {
  TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read. The same goes for the JSON below.
  std::ofstream(dir.path / "sky.png", std::ios::binary) << "picture bytes";
  std::ofstream(dir.path / "promotions.json") << R"({"apps": [
      {"appId": 1, "bundleId": "com.dravo.game", "name": "Dravo"},
      {"appId": 2, "bundleId": "com.example.sky", "name": "Sky Raiders"},
      {"appId": 3, "bundleId": "com.example.elsewhere", "name": "Shown elsewhere"},
      {"appId": 4, "bundleId": "com.example.plain"}],
    "promotions": [
      {"promote": "com.example.sky", "showIn": ["com.dravo.game"], "picture": "sky.png"},
      {"promote": "com.dravo.game", "picture": "sky.png"},
      {"promote": "com.example.elsewhere", "showIn": ["com.example.sky"]}]})";
  // Of the four applications, 1 is this game and 3 is promoted only inside another one. That
  // leaves 2, and 4, which is listed although no promotion names it.
  const auto adverts = HouseAdverts::FromFile((dir.path / "promotions.json").string(), "com.dravo.game");
  ASSERT_EQ(adverts.size(), 2u) << "neither this game nor an application promoted only elsewhere";
  EXPECT_EQ(adverts[0].headline, "Sky Raiders");
  // The advert carries a key and not the image itself; the bytes are looked up in the resources
  // under that key.
  const std::string* picture = engine::Resources::PictureBytes(adverts[0].picture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(*picture, "picture bytes");
  EXPECT_EQ(adverts[1].headline, "com.example.plain") << "an application without a name goes by its id";
  EXPECT_TRUE(adverts[1].picture.empty());
  // A missing file gives an empty list, not an error.
  EXPECT_TRUE(HouseAdverts::FromFile((dir.path / "missing.json").string(), "com.dravo.game").empty());

  // No promotions file is set: nothing to advertise, so the network has no fill.
  HouseAdNetwork::SetCreatives({});
  // Fill is still on from SetUp, so the empty creative list alone is what keeps the network from
  // filling.
  Build();
  EXPECT_TRUE(HouseAdNetwork::Creatives().empty());
  AdsManager::adcontrol->ShowAutoInterstitialAd();
  AdManagerss::Gameover();
  AdManagerss::Gameover();
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(AdsManager::adcontrol->IsLoadedVideo());
}

}  // namespace
