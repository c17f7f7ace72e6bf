#include "game/scenes/AchievementNoticeTemplate.h"

#include "game/data/AchievementManager.h"
#include "game/scenes/MenuKit.h"
#include "platform/ui/UiRect.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kWide{640, 128}, kBeside{420, 128};
// The fight's pause button: 60 units, 24 from the edges; 12 more keep the notice clear of it.
constexpr float kBesideRight = -(24 + 60 + 12);

// The menus' top bar: 60-unit counters 24 units from the top edge.
constexpr float kBelowMenuBar = -(24 + 60 + 12);

void Place(GameObject& banner, NoticePlace place) {
  auto* rect = banner.GetComponent<ui::UiRect>();
  if (!rect) return;
  const bool beside = place == NoticePlace::BesideFightHud;
  rect->anchorMin = rect->anchorMax = rect->pivot = beside ? Vec2{1, 1} : Vec2{0.5f, 1};
  rect->sizeDelta = beside ? kBeside : kWide;
  const float top = place == NoticePlace::BelowMenuBar ? kBelowMenuBar : -12;
  rect->anchoredPosition = beside ? Vec2{kBesideRight, top} : Vec2{0, top};
}

void Build() {
  using namespace menu;
  using Align = ui::Label::HorizontalAlign;
  GameObject& root = CanvasRoot("AchievementNotice", 30);
  root.SetActive(false);  // the fields must be set before Awake
  GameObject& banner = Panel(root, "Notice", {0.5f, 1}, kWide, {0, -12}, kBannerSprite);
  auto& popup = HiddenPopup(banner);
  popup.passesBackKey = true;
  TextAt(banner, "Symbol", "\u2605", 48, colors::kStar, {0, 0.5f}, {70, 70}, {22, 0});
  // The texts stretch with the banner, whichever width it has where it sits.
  popup.title = &TextAt(banner, "Title", "", 28, colors::kStar, {0, 1}, {kWide.x - 140, 40}, {104, -20}, Align::Left);
  popup.description =
      &TextAt(banner, "Description", "", 20, colors::kPaper, {0, 0}, {kWide.x - 140, 44}, {104, 20}, Align::Left);
  for (ui::Label* label : {popup.title.get(), popup.description.get()}) {
    auto* rect = label->gameObject().GetComponent<ui::UiRect>();
    rect->anchorMax.x = 1;
    rect->sizeDelta.x = -(104 + 36);
  }
  auto& manager = Node(root, "AchievementManager").AddComponent<AchievementManager>();
  manager.popup = &popup;
  root.SetActive(true);
}

}  // namespace

void BuildAchievementNotice(NoticePlace place) {
  if (!AchievementManager::instance) Build();
  if (PopUp* notice = AchievementManager::instance ? AchievementManager::instance->popup.get() : nullptr)
    Place(notice->gameObject(), place);
}
