// The cross-promotion client against a stand-in promotion server: registration, the picture,
// the layout, the pulse, the visible-time budget, taps, and the cooldowns after each kind of end.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "game/online/PromotionSettings.h"
#include "game/online/VantorManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/json/Record.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UiRect.h"

namespace {

using Ad = VantorManager::VantorAdData;

// A 2 x 1 PNG.
const std::string kPicture("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0\xf0\x1f\x84\x01\x16\xf7\x04\xfd\x16\xfd\xda\x79\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 71);

// Starts false and turns true only if a request is under way at the moment a page is opened.
bool inFlightAtOpen = false;
// Takes the place of the function that opens a page. It ignores the address and looks at the
// requests, because the order of report and page can only be seen from inside that call.
void NoteRequestsInFlight(const std::string&) { inFlightAtOpen = web::WebRequest::InFlight() > 0; }

// Shared ground for the promotion tests: Offer decides what the server will answer, Load registers
// and fetches the picture, and Run moves time on. The manager is one shared instance, so its
// cooldown and state pass from one load to the next within a test.
class PromotionClientTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The same size as the reference screen in Offer, so one layout unit is one pixel unless a
    // test asks for another size.
    engine::Screen::SetSize(1280, 720);
    server.Answer("/button.png", {200, kPicture, "image/png"});
  }
  void TearDown() override {
    // The opener and the time scale belong to the engine, not to the fixture, and would otherwise
    // carry over into the next test.
    engine::Application::SetUrlOpener(nullptr);
    engine::Time::SetTimeScale(1);
    OnlineTest::TearDown();
  }

  // The promotion the server offers;  adjusts it first.
  void Offer(const std::function<void(Ad&)>& change = {}) {
    Ad ad;
    ad.bundeId = "com.example.sky";
    ad.appId = 3;
    ad.adAppId = 8;
    // Orientation 1 is the right side and -1 the bottom, which gives the anchor (1, 0). The
    // offsets count from that corner: -20 moves in from the right edge and 30 moves up.
    ad.horizontalOrientation = 1;
    ad.verticalOrientation = -1;
    ad.offsetX = -20;
    ad.offsetY = 30;
    ad.relativeScreenSizeX = 1280;
    ad.relativeScreenSizeY = 720;
    ad.adSizeX = 200;
    ad.adSizeY = 100;
    ad.buttonVisualLink = server.url() + "/button.png";
    ad.cooldown = 120;
    ad.lifeTime = 30;
    ad.scaleAnimationMinScale = 0.9f;
    ad.scaleAnimationMaxScale = 1.1f;
    // Calling an empty std::function throws, so the adjustment runs only when one was passed.
    if (change) change(ad);
    VantorManager::VantorParsedJson answer{true, ad};
    server.Answer("/registerApp.php", {200, json::WriteRecord(answer)});
  }
  static VantorManager& M() { return VantorManager::GetInstance(); }
  // Loads the promotion as the game does at start-up.
  void Load() {
    VantorManager::StartPromotion();
    // Waits for the loading to end, not for it to succeed. A failed load also clears isStarting,
    // so a caller has to look at isStarted to know the outcome.
    ASSERT_TRUE(web_test::RunUntil([] { return !M().isStarting; }));
  }
  // Real seconds of frames (unscaled time), with the network moving.
  static void Run(float seconds, float dt = 1.f / 60) {
    // Time is counted in steps, not on the clock: Run(119, 1) makes 119 steps of one second and
    // returns almost at once. A server answer takes real time, so tests that need one wait with
    // Settle or RunUntil instead. The last step may pass the asked time by part of a frame.
    for (float t = 0; t < seconds; t += dt) {
      web::WebRequest::Poll(0);
      engine::Engine::Step(dt);
    }
  }
  size_t Registrations() { return server.RequestsTo("/registerApp.php").size(); }
  std::vector<FakeGameServer::Request> Actions() {
    // A report just sent may not have reached the server yet. Waiting for it also steps the
    // engine, so calling this moves game time on by a frame or more.
    web_test::Settle();
    return server.RequestsTo("/sendAction.php");
  }
  ui::UiRect& ButtonRect() { return *M().buttonImage->gameObject().GetComponent<ui::UiRect>(); }
};

TEST_F(PromotionClientTest, RegistersWithItsQueryAndCountsLoadedPicturesNotShows) {
  Offer();
  Load();
  ASSERT_TRUE(M().isStarted);
  ASSERT_EQ(Registrations(), 1u);
  // Copied, so it stays valid whatever requests come later.
  const FakeGameServer::Request query = server.RequestsTo("/registerApp.php").front();
  EXPECT_EQ(query.Param("bundleId"), PromotionSettings::kDefaultAppId);
  // The query still says 0 although the count is 1 afterwards: registration goes out before the
  // picture has loaded and been counted.
  EXPECT_EQ(query.Param("adShowCount"), "0");
  EXPECT_EQ(query.Param("test"), "0");
  EXPECT_EQ(query.Param("platform"), "0");
  EXPECT_EQ(M().adShowCount, 1);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt(VantorManager::kAdShowCountKey), 1);
  // Three half-second shows use about a second and a half of the ten on offer, so the promotion
  // cannot run out during the loop.
  for (int i = 0; i < 3; ++i) {
    VantorManager::Show();
    Run(0.5f);
    VantorManager::Hide();
    Run(0.5f);
  }
  EXPECT_EQ(M().adShowCount, 1) << "shown again, the same promotion is not counted again";
  EXPECT_EQ(Registrations(), 1u);
  EXPECT_TRUE(M().isStarted) << "hiding does not end it";
}

TEST_F(PromotionClientTest, ALifeTimeOf30EndsAfterTenSecondsOnScreenWithAction0) {
  Offer();
  Load();
  engine::Time::SetTimeScale(0);  // the paused fight does not hold the promotion up
  VantorManager::Show();
  Run(1.1f);
  EXPECT_FLOAT_EQ(M().opacity(), 1) << "faded in over a second";
  // 1.1 + 8.4 makes 9.5 seconds on screen, just short of ten. The half second left over leaves
  // room for the frames that Actions runs below.
  Run(8.4f);
  EXPECT_TRUE(M().isStarted);
  EXPECT_TRUE(Actions().empty());
  // Brings the total to a little over 10.2 seconds, past the end of the budget.
  Run(0.7f);
  EXPECT_FALSE(M().isStarted);
  const auto actions = Actions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].Param("actionType"), "0");
  EXPECT_EQ(actions[0].Param("appId"), "3");
  EXPECT_EQ(actions[0].Param("adAppId"), "8");
  EXPECT_EQ(actions[0].Param("lifetime"), "30");
  // Longer than the third of a second the fade takes.
  Run(0.4f);
  EXPECT_FLOAT_EQ(M().opacity(), 0) << "faded out in a third of a second";
}

TEST_F(PromotionClientTest, TheButtonSitsAtItsAnchorWithItsOwnCornerAsPivot) {
  Offer();
  Load();
  const ui::UiRect& rect = ButtonRect();
  EXPECT_EQ(rect.anchorMin, (engine::Vec2{1, 0}));
  EXPECT_EQ(rect.anchorMax, (engine::Vec2{1, 0}));
  // With the pivot on the same corner as the anchor, the offsets measure from the button's own
  // bottom right corner, whatever its size.
  EXPECT_EQ(rect.pivot, (engine::Vec2{1, 0}));
  EXPECT_EQ(M().canvas->sortingOrder, 32767);
  // The second screen is twice the reference size, so s is 2: the right edge lands at 2560 - 40 =
  // 2520, the bottom at 60, and the button measures 400 by 200.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {2560, 1440}}) {
    const auto on = ui::ScreenRectOf(M().buttonImage->gameObject(), w, h);
    ASSERT_TRUE(on);
    const float s = static_cast<float>(w) / 1280;
    EXPECT_NEAR(on->x + on->width, w - 20 * s, 0.5f) << "20 reference units from the right edge";
    EXPECT_NEAR(on->y, 30 * s, 0.5f) << "30 up from the bottom";
    EXPECT_NEAR(on->width, 200 * s, 0.5f);
    EXPECT_NEAR(on->height, 100 * s, 0.5f);
  }
}

TEST_F(PromotionClientTest, TheButtonPulsesOnlyWithASpeed) {
  for (const float speed : {0.f, 2.f}) {
    SCOPED_TRACE(speed);
    // A life time of 1000 keeps the visible-time budget from ending the promotion during the two
    // seconds of sampling.
    Offer([speed](Ad& ad) { ad.scaleAnimationSpeed = speed; ad.lifeTime = 1000; });
    // Removes any cooldown left by the pass before, during which Load would not register.
    M().cooldownEndTime = 0;
    Load();
    VantorManager::Show();
    // Both start outside the possible range, so the first sample replaces them.
    float low = 10, high = 0;
    for (int i = 0; i < 120; ++i) {
      // One frame per call, so the scale is read after every one of the 120 frames.
      Run(1.f / 60);
      const float scale = M().buttonImage->gameObject().transform().localScale().x;
      low = std::min(low, scale);
      high = std::max(high, scale);
    }
    if (speed == 0) {
      EXPECT_EQ(low, 1);
      EXPECT_EQ(high, 1);
    } else {
      EXPECT_GE(low, 0.9f);
      EXPECT_LE(high, 1.1f);
      // The allowed range is 0.2 wide. Asking for more than 0.15 proves a real swing, which the
      // two limits above would not: a scale resting at 1 meets both.
      EXPECT_GT(high - low, 0.15f);
    }
    VantorManager::Stop();
  }
}

TEST_F(PromotionClientTest, ATapReportsAction1BeforeTheStorePageAndCoolsDown) {
  Offer();
  Load();
  VantorManager::Show();
  Run(0.2f);
  // Set just before the tap, so the flag can only speak of the opening that the tap causes.
  engine::Application::SetUrlOpener(NoteRequestsInFlight);
  ASSERT_TRUE(M().button->Click());
  EXPECT_TRUE(inFlightAtOpen) << "the report was on its way when the store opened";
  EXPECT_EQ(engine::Application::openedUrls().back(), PromotionSettings::StoreLink("com.example.sky"));
  const auto actions = Actions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].Param("actionType"), "1");
  EXPECT_FALSE(M().isStarted);
  VantorManager::Show();
  // With a cooldown of 120 seconds, 119 steps stay inside it and the two further ones make 121, so
  // the next Show may register again.
  Run(119, 1);
  EXPECT_EQ(Registrations(), 1u) << "no registration during the promotion's cooldown";
  Run(2, 1);
  VantorManager::Show();
  ASSERT_TRUE(web_test::RunUntil([] { return M().isStarted; }));
  EXPECT_EQ(Registrations(), 2u);
}

TEST_F(PromotionClientTest, FailedLoadsCoolDownAndSayWhyOnce) {
  struct Case {
    const char* name;
    // An empty registration means that the good answer set by Offer stays in place, as the picture
    // case needs in order to get as far as the picture.
    FakeGameServer::Reply registration, picture;
    float cooldown;
    const char* log;
  };
  const std::string noOffer = R"({"result": false})";
  // A plain refusal by the server waits 300 seconds, while an answer or picture that could not be
  // used is tried again after 60.
  const Case cases[] = {
      {"no promotion", {200, noOffer}, {200, kPicture, "image/png"}, 300, "Result from server is false"},
      {"server error", {500, "oops"}, {200, kPicture, "image/png"}, 60, "Data download error: "},
      {"not a promotion", {200, "<html>"}, {200, kPicture, "image/png"}, 60, "Data download error: "},
      {"no picture", {}, {404, "gone", "text/plain"}, 60, "Texture download error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Offer();
    if (!c.registration.body.empty()) server.Answer("/registerApp.php", c.registration);
    server.Answer("/button.png", c.picture);
    // The case before ended in a cooldown of its own, which would keep this one from registering.
    M().cooldownEndTime = 0;
    const size_t before = Registrations();
    // The log runs on through all the cases and three of them share a 60 second cooldown but not
    // always a text, so only the increase counts.
    const int logged = LogCount(c.log);
    Load();
    EXPECT_FALSE(M().isStarted);
    EXPECT_EQ(LogCount(c.log), logged + 1);
    VantorManager::Show();
    // For a cooldown of 60 this stops at 58, where Show must stay silent, and the three seconds
    // below reach 61. The frames run by Settle fit into the two seconds of margin.
    Run(c.cooldown - 2, 1);
    VantorManager::Show();
    web_test::Settle();
    EXPECT_EQ(Registrations(), before + 1) << "nothing more during the cooldown";
    Run(3, 1);
    VantorManager::Show();
    web_test::Settle();
    EXPECT_EQ(Registrations(), before + 2) << "registers again once it is over";
  }
  EXPECT_TRUE(Actions().empty()) << "a promotion never shown reports nothing";
}

}  // namespace
