#pragma once
// The cross-promotion client: a button that promotes another application, on its own overlay
// canvas over everything. At start-up it registers with the promotion server, which answers
// with the promotion (which application, where, how large, for how long, how often) and a link
// to the button's picture. Shown (on the survival game-over screen) the button fades in,
// pulses, and ends when its time is used up (action 0) or when tapped (action 1, then the
// promoted app's store page); each end is reported and starts the promotion's cooldown. Every
// failure ends in idle with a cooldown and one log line; the game never sees an error. All of
// its times are unscaled: the fight's time scale does not touch it.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"

class VantorManager : public engine::Component {
 public:
  struct VantorAdData {
    std::string bundeId, appleId;
    int appId = 0, adAppId = 0;
    int verticalOrientation = 0, horizontalOrientation = 0;
    int offsetX = 0, offsetY = 0;
    int relativeScreenSizeX = 0, relativeScreenSizeY = 0;
    int adSizeX = 0, adSizeY = 0;
    std::string buttonVisualLink;
    int cooldown = 0, lifeTime = 0;
    float scaleAnimationMinScale = 1, scaleAnimationMaxScale = 1, scaleAnimationSpeed = 0;
    template <class V> void Visit(V& v) {
      v("bundeId", bundeId); v("appleId", appleId); v("appId", appId); v("adAppId", adAppId);
      v("verticalOrientation", verticalOrientation); v("horizontalOrientation", horizontalOrientation);
      v("offsetX", offsetX); v("offsetY", offsetY);
      v("relativeScreenSizeX", relativeScreenSizeX); v("relativeScreenSizeY", relativeScreenSizeY);
      v("adSizeX", adSizeX); v("adSizeY", adSizeY); v("buttonVisualLink", buttonVisualLink);
      v("cooldown", cooldown); v("lifeTime", lifeTime);
      v("scaleAnimationMinScale", scaleAnimationMinScale); v("scaleAnimationMaxScale", scaleAnimationMaxScale);
      v("scaleAnimationSpeed", scaleAnimationSpeed);
    }
  };
  struct VantorParsedJson {
    bool result = false;
    VantorAdData data;
    template <class V> void Visit(V& v) { v("result", result); v("data", data); }
  };
  enum ActionType { kEnded = 0, kTapped = 1 };

  static constexpr const char* kAdShowCountKey = "VantorprefsAdShowCount";
  static constexpr int kSortingOrder = 32767;
  static constexpr double kErrorCooldown = 60;
  static constexpr double kNoPromotionCooldown = 300;

  static inline engine::Ref<VantorManager> instance;

  bool isStarted = false;
  bool isStarting = false;
  bool isShown = false;
  bool showWhenLoaded = false;
  int adShowCount = 0;
  double totalVisibleTime = 0;
  double cooldownEndTime = 0;
  VantorAdData adData;
  engine::Ref<ui::Canvas> canvas;  // its reference resolution is the promotion's reference size
  engine::Ref<ui::Image> buttonImage;
  engine::Ref<ui::Button> button;
  engine::Ref<ui::CanvasGroup> canvasGroup;

  // The class-level operations make the manager when there is none and swallow any failure.
  // Registers and loads the promotion (the game data's start-up).
  static void StartPromotion();
  // Shows the button, as soon as it is loaded (the survival game-over popup).
  static void Show();
  // Hides the button without ending the promotion.
  static void Hide();
  // Ends the promotion as not tapped.
  static void Stop();
  // The manager, made with its canvas and button when there is none.
  static VantorManager& GetInstance();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void VantorStart();
  void VantorShow();
  void VantorStop(int actionType);
  void OnButtonClicked();

  // The registration's path and query for this game, `count` promotions loaded so far.
  static std::string RegistrationQuery(const std::string& appId, int count);
  // The action report's path and query.
  static std::string ActionQuery(const VantorAdData& ad, int actionType);
  // The picture's opacity now (0 hidden, 1 shown).
  float opacity() const { return opacity_; }

 private:
  engine::Coroutine Loading();
  engine::Coroutine Report(web::WebRequest request);
  void Layout();
  void SetButtonLive(bool live);
  static double Now();

  engine::CoroutineId loading_{};
  bool loadingRuns_ = false;
  bool hasPromotion_ = false;
  bool buttonLive_ = false;
  float opacity_ = 0;
  float writtenOpacity_ = -1;
  std::string picture_;
  int pictures_ = 0;
};
