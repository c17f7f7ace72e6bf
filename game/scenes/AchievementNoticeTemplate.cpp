#include "game/scenes/AchievementNoticeTemplate.h"

#include "game/data/AchievementManager.h"
#include "game/scenes/MenuKit.h"

void BuildAchievementNotice() {
  using namespace menu;
  using engine::GameObject;
  using Align = ui::Label::HorizontalAlign;
  GameObject& root = CanvasRoot("AchievementNotice", 30);
  root.SetActive(false);  // the fields must be set before Awake
  // At the top, clear of the game-over buttons.
  GameObject& banner = Panel(root, "Notice", {0.5f, 1}, {640, 128}, {0, -12}, kBannerSprite);
  auto& popup = HiddenPopup(banner);
  popup.passesBackKey = true;
  TextAt(banner, "Symbol", "\u2605", 48, colors::kStar, {0, 0.5f}, {70, 70}, {22, 0});
  popup.title = &TextAt(banner, "Title", "", 28, colors::kStar, {0, 1}, {500, 40}, {104, -20}, Align::Left);
  popup.description = &TextAt(banner, "Description", "", 20, colors::kPaper, {0, 0}, {500, 44}, {104, 20}, Align::Left);
  auto& manager = Node(root, "AchievementManager").AddComponent<AchievementManager>();
  manager.popup = &popup;
  root.SetActive(true);
}
