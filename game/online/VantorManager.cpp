/*
 * Loads one promotion at a time and drives its button through idle, loading, loaded and shown.
 * VantorStart runs the Loading coroutine, which registers, reads the answer, fetches the picture
 * and lays out the button; isStarting holds meanwhile, and isStarted once the button is ready.
 * Showing a loaded button or hiding it only flips flags, which Update turns into fading, pulsing,
 * counted time and a pressable button. VantorStop ends whichever state holds, reports an accepted
 * promotion and sets the cooldown that VantorStart checks. The static operations go through
 * Swallowing, which makes the manager on demand.
 */
#include "game/online/VantorManager.h"

#include <algorithm>
#include <exception>

#include "game/online/PromotionSettings.h"
#include "game/ui/PingPongEffect.h"
#include "game/core/WatchMode.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/json/Record.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiRect.h"
#include "platform/web/UrlEncoding.h"
#include "platform/web/WebRequest.h"

namespace {

#ifdef __ANDROID__
constexpr const char* kPlatform = "1";
#else
constexpr const char* kPlatform = "0";
#endif

// Runs a class-level operation; whatever goes wrong inside stays inside, with one log line.
template <class F>
void Swallowing(const char* what, F&& operation) {
  try {
    // GetInstance is called inside the try, so a failure while making the manager is swallowed as
    // well.
    operation(VantorManager::GetInstance());
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("VantorManager: ") + what + " failed: " + e.what());
  } catch (...) {
    engine::Debug::LogWarning(std::string("VantorManager: ") + what + " failed");
  }
}

}  // namespace

VantorManager& VantorManager::GetInstance() {
  if (VantorManager* existing = instance.get()) return *existing;
  engine::GameObject& root = engine::GameObject::Create("VantorCanvas");
  root.DontDestroyOnLoad();
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  engine::GameObject& face = engine::GameObject::Create("VantorButton", &root.transform());
  face.transform().SetLocalPosition({0, 0, 0});
  face.transform().SetLocalScale({1, 1, 1});
  face.AddComponent<ui::UiRect>();
  auto& image = face.AddComponent<ui::Image>();
  // Starts fully transparent and deaf to taps, matching opacity_ 0 and buttonLive_ false; Update
  // makes both follow the promotion.
  image.color = {1, 1, 1, 0};
  auto& group = face.AddComponent<ui::CanvasGroup>();
  group.SetBlocksRaycasts(false);
  group.SetInteractable(false);
  auto& press = face.AddComponent<ui::Button>();
  press.SetInteractable(false);
  // Made last: Awake reads the parts above.
  auto& manager = root.AddComponent<VantorManager>();
  manager.canvas = &canvas;
  manager.buttonImage = &image;
  manager.button = &press;
  engine::Ref<VantorManager> self(&manager);
  // The listener holds a Ref, not a bare pointer, so a press after the manager is gone does
  // nothing.
  press.AddListener([self] {
    if (VantorManager* m = self.get()) m->OnButtonClicked();
  });
  return manager;
}

void VantorManager::Awake() {
  // A second manager destroys its own object and leaves the first one registered.
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  adShowCount = prefs::PlayerPrefs::GetInt(kAdShowCountKey, 0);
}

void VantorManager::OnDestroy() {
  // The check keeps a duplicate's destruction from unregistering the manager in use.
  if (instance.get() == this) instance = nullptr;
  if (!picture_.empty()) engine::Resources::DropPicture(picture_);
}

void VantorManager::StartPromotion() {
  Swallowing("StartPromotion", [](VantorManager& m) { m.VantorStart(); });
}

void VantorManager::Show() {
  if (WatchMode::Active()) return;  // no promotion over someone else's run
  Swallowing("Show", [](VantorManager& m) { m.VantorShow(); });
}

void VantorManager::Hide() {
  Swallowing("Hide", [](VantorManager& m) {
    // Both flags go: clearing isShown alone would let a picture still downloading bring the button
    // up when it arrives. Visible time is kept, so a later Show continues the same lifetime.
    m.isShown = false;
    m.showWhenLoaded = false;
  });
}

void VantorManager::Stop() {
  Swallowing("Stop", [](VantorManager& m) { m.VantorStop(kEnded); });
}

double VantorManager::Now() { return engine::Time::unscaledTimeExact(); }

std::string VantorManager::RegistrationQuery(const std::string& appId, int count) {
  // "test" marks runs inside a development editor, which this engine does not have.
  return "/registerApp.php?bundleId=" + web::PercentEncode(appId) + "&adShowCount=" + std::to_string(count) +
         "&test=0&platform=" + kPlatform;
}

std::string VantorManager::ActionQuery(const VantorAdData& ad, int actionType) {
  return "/sendAction.php?appId=" + std::to_string(ad.appId) + "&adAppId=" + std::to_string(ad.adAppId) +
         "&actionType=" + std::to_string(actionType) + "&lifetime=" + std::to_string(ad.lifeTime) +
         "&platform=" + kPlatform;
}

void VantorManager::VantorStart() {
  if (isStarted || isStarting) return;
  // During a cooldown the wish to show is dropped, not kept for later; another Show is needed once
  // it is over.
  if (cooldownEndTime > Now()) {
    showWhenLoaded = false;
    return;
  }
  totalVisibleTime = 0;
  // Both flags are set before the coroutine starts, so they cannot overwrite what Loading clears,
  // even if it ended within that call.
  isStarting = true;
  loadingRuns_ = true;
  loading_ = StartCoroutine(Loading());
}

engine::Coroutine VantorManager::Loading() {
  const std::optional<std::string> base = PromotionSettings::BaseUrl();
  if (!base) {
    // An offline game (no server configured) has nothing to promote and nothing to say about it.
    cooldownEndTime = Now() + kErrorCooldown;
    isStarting = false;
    loadingRuns_ = false;
    co_return;
  }
  web::WebRequest registration = web::WebRequest::Get(*base + RegistrationQuery(PromotionSettings::AppId(), adShowCount));
  co_await registration;
  VantorParsedJson answer;
  std::string problem = registration.error();
  json::Warnings warnings;
  // A warning from the reader counts as a failure too, so a record that was read only with
  // warnings is never laid out.
  if (problem.empty() && (!json::ReadRecord(registration.text(), answer, &problem, &warnings) || !warnings.empty()))
    problem = "the answer is not a promotion: " + (problem.empty() ? warnings.front() : problem);
  if (!problem.empty()) {
    cooldownEndTime = Now() + kErrorCooldown;
    engine::Debug::LogWarning("Data download error: " + problem);
    isStarting = false;
    loadingRuns_ = false;
    co_return;
  }
  // A well-formed refusal is no error: it waits 300 seconds instead of 60 and leaves adData as it
  // was.
  if (!answer.result) {
    cooldownEndTime = Now() + kNoPromotionCooldown;
    engine::Debug::LogDetail("Result from server is false");
    isStarting = false;
    loadingRuns_ = false;
    co_return;
  }
  adData = answer.data;
  // Set before the picture is fetched, so a stop during that download still reports the promotion.
  hasPromotion_ = true;
  web::WebRequest picture = web::WebRequest::GetPicture(adData.buttonVisualLink);
  co_await picture;
  // Loading is over from here on: with loadingRuns_ off, VantorStop no longer tries to stop this
  // coroutine.
  isStarting = false;
  loadingRuns_ = false;
  if (!picture.error().empty()) {
    hasPromotion_ = false;  // never shown: nothing to report
    cooldownEndTime = Now() + kErrorCooldown;
    engine::Debug::LogWarning("Texture download error: " + picture.error());
    co_return;
  }
  // A new path for every picture: the renderers keep what they loaded by path.
  if (!picture_.empty()) engine::Resources::DropPicture(picture_);
  picture_ = "Downloads/VantorButton" + std::to_string(++pictures_);
  engine::Resources::PutPicture(picture_, picture.text());
  if (ui::Image* image = buttonImage.get()) image->sprite = picture_;
  Layout();
  // Counts promotions loaded, whether or not they are ever shown; the next registration sends the
  // saved count.
  ++adShowCount;
  prefs::PlayerPrefs::SetInt(kAdShowCountKey, adShowCount);
  isStarted = true;
  // isStarted is already set, so this call shows the button instead of starting another load.
  if (showWhenLoaded) VantorShow();
}

void VantorManager::Layout() {
  if (ui::Canvas* c = canvas.get())
    c->referenceResolution = {static_cast<float>(adData.relativeScreenSizeX), static_cast<float>(adData.relativeScreenSizeY)};
  ui::Image* image = buttonImage.get();
  auto* rect = image ? image->gameObject().GetComponent<ui::UiRect>() : nullptr;
  if (!rect) return;
  // Maps an orientation of -1, 0 or 1 to an anchor of 0, 0.5 or 1. Horizontal 1 with vertical -1
  // gives (1, 0), the bottom right corner; the pivot is the same point, so the offset runs from
  // that corner of the screen to that corner of the button.
  const engine::Vec2 a{0.5f + static_cast<float>(adData.horizontalOrientation) / 2,
                       0.5f + static_cast<float>(adData.verticalOrientation) / 2};
  rect->anchorMin = rect->anchorMax = rect->pivot = a;
  rect->anchoredPosition = {static_cast<float>(adData.offsetX), static_cast<float>(adData.offsetY)};
  rect->sizeDelta = {static_cast<float>(adData.adSizeX), static_cast<float>(adData.adSizeY)};
}

void VantorManager::VantorShow() {
  if (isShown) return;
  if (isStarted) {
    isShown = true;
    return;
  }
  // Not loaded yet: the wish is remembered for the end of Loading, and a load begins unless one is
  // already under way.
  showWhenLoaded = true;
  if (!isStarting) VantorStart();
}

engine::Coroutine VantorManager::Report(web::WebRequest request) {
  co_await request;  // the answer is not read; a failure is only logged
  if (!request.error().empty()) engine::Debug::LogWarning("VantorManager: the action report failed: " + request.error());
}

void VantorManager::VantorStop(int actionType) {
  // Sent here and now, so that the report is on its way before a tap opens the store.
  if (hasPromotion_) {
    if (const std::optional<std::string> base = PromotionSettings::BaseUrl())
      StartCoroutine(Report(web::WebRequest::Get(*base + ActionQuery(adData, actionType))));
  }
  // With a cooldown of 600, a stop at 1000 seconds blocks VantorStart until 1600.
  cooldownEndTime = Now() + adData.cooldown;
  if (loadingRuns_) StopCoroutine(loading_);
  loadingRuns_ = false;
  // Cleared so that a second stop sends no second report.
  hasPromotion_ = false;
  isStarted = isStarting = isShown = showWhenLoaded = false;
}

void VantorManager::OnButtonClicked() {
  const std::string bundleId = adData.bundeId;
  VantorStop(kTapped);
  engine::Application::OpenURL(PromotionSettings::StoreLink(bundleId));
}

// Switches the button and its group together; while off, the invisible button lets taps through to
// what lies beneath. Update calls it only when the visible state changes.
void VantorManager::SetButtonLive(bool live) {
  buttonLive_ = live;
  if (ui::Button* b = button.get()) {
    b->SetInteractable(live);
    if (auto* group = b->gameObject().GetComponent<ui::CanvasGroup>()) {
      group->SetBlocksRaycasts(live);
      group->SetInteractable(live);
    }
  }
}

void VantorManager::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  const bool visible = isStarted && isShown;
  if (visible != buttonLive_) SetButtonLive(visible);
  if (visible) {
    // At speed 0 the scale is left alone.
    if (adData.scaleAnimationSpeed != 0) {
      const float s = adData.scaleAnimationMinScale +
                      PingPongEffect::PingPong(engine::Time::unscaledTime() * adData.scaleAnimationSpeed,
                                               adData.scaleAnimationMaxScale - adData.scaleAnimationMinScale);
      if (ui::Image* image = buttonImage.get()) image->gameObject().transform().SetLocalScale({s, s, s});
    }
    // Counts three for each unscaled second on screen, so a lifeTime of 30 is used up just after
    // 10 seconds.
    totalVisibleTime += 3.0 * dt;
    if (totalVisibleTime > adData.lifeTime) VantorStop(kEnded);
    // Fades in over one second and, below, out over a third of one. Fading out goes on after the
    // promotion has ended, since it depends only on `visible`.
    opacity_ = std::min(1.0f, opacity_ + dt);
  } else {
    opacity_ = std::max(0.0f, opacity_ - 3 * dt);
  }
  // writtenOpacity_ starts at -1, outside the range, so the first Update writes the colour.
  if (opacity_ != writtenOpacity_) {
    writtenOpacity_ = opacity_;
    if (ui::Image* image = buttonImage.get()) image->color = {1, 1, 1, opacity_};
  }
}
