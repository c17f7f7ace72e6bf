/*
 * Builds the main menu in code: shared services and backdrop, then a canvas with the title, badge,
 * navigation buttons, notices and popups. The buttons start invisible and are gathered in a list
 * that feeds the Open and Close clips of the canvas's animator. MenuPanel is given that animator,
 * and StartingSequence is given the MenuPanel and set going last. Presses reach MainMenuPanel
 * through a guarded reference. The panel's fields are filled along the way, so the order matters
 * where one popup is handed another or the sign-in indicator.
 */
#include <functional>
#include <vector>

#include "game/core/LoadingObject.h"
#include "game/core/SceneLoader.h"
#include "game/data/SetupManager.h"
#include "game/online/Spectator.h"
#include "game/scenes/ConnectionNoticeTemplate.h"
#include "game/scenes/MenuBackdrop.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/MultiplayerInfoPopupTemplate.h"
#include "game/scenes/NameSetPopupTemplate.h"
#include "game/scenes/RewardPopupTemplate.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/SettingsMenuTemplate.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"
#include "game/ui/Badge.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/SaveProblemNotice.h"
#include "game/ui/SocialLoadingText.h"
#include "game/ui/StartingSequence.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;

constexpr float kMargin = 24;
constexpr Vec2 kPlaySize{400, 100};
// Like kPlaySize, this keeps the 4 : 1 proportions of kButtonSprite; change width and height
// together.
constexpr Vec2 kNavSize{220, 55};
constexpr float kNavGap = 20;
// Serves as both the length of a clip and the time of its last key, so the fade ends exactly with
// the clip.
constexpr float kPanelFade = 0.35f;

// The rating badge in the top left corner: the duel rating beside a star and the mastery
// multiplier, each under its caption.
void BuildBadge(GameObject& canvas) {
  using Align = ui::Label::HorizontalAlign;
  GameObject& badge = Node(canvas, "Badge");
  Pin(badge, {0, 1}, {300, 66}, {kMargin, -kMargin});
  auto& component = badge.AddComponent<Badge>();
  component.frame = &Picture(badge, colors::kBoard, kButtonSprite);
  // Alpha 0 keeps this picture unseen; the star on the badge is the StarSymbol label below.
  component.icon = &Picture(Node(badge, "Star"), {1, 1, 1, 0});
  TextAt(badge, "RatingCaption", T("rating"), 15, colors::kMuted, {0, 0.5f}, {150, 20}, {20, 14}, Align::Left);
  TextAt(badge, "StarSymbol", "\u2605", 24, colors::kStar, {0, 0.5f}, {26, 32}, {18, -9});
  // Written at once too, so that the first drawn frame (before the badge's first update) shows them.
  component.ratingText =
      &TextAt(badge, "Rating", std::to_string(SetupManager::rating), 24, colors::kPaper, {0, 0.5f}, {110, 32}, {46, -9}, Align::Left);
  TextAt(badge, "MasteryCaption", T("mastery"), 15, colors::kMuted, {1, 0.5f}, {130, 20}, {-20, 14}, Align::Right);
  component.multiplierText = &TextAt(badge, "Mastery", Badge::MasteryText(SetupManager::mastery), 24, colors::kAccent,
                                     {1, 0.5f}, {110, 32}, {-20, -9}, Align::Right);
}

// The banner along the bottom edge that says when progress cannot be saved, below the sign-in
// indicator.
void BuildSaveProblemNotice(GameObject& canvas) {
  GameObject& holder = Node(canvas, "SaveProblem");
  // The component sits on the holder, which stays active, and not on the banner, which is switched
  // off below.
  auto& notice = holder.AddComponent<SaveProblemNotice>();
  GameObject& banner = Node(holder, "Banner");
  // Covers 4 to 52 above the bottom edge, just under the sign-in indicator, which starts at 56.
  Pin(banner, {0.5f, 0}, {1200, 48}, {0, 4});
  Picture(banner, colors::kBoard, kBannerSprite);
  notice.text = &TextAt(banner, "Text", "", 20, colors::kAccent, {0.5f, 0.5f}, {1170, 44}, {0, 1});
  notice.banner = &banner;
  banner.SetActive(false);
}

// The sign-in indicator under the buttons, hidden until the rankings button waits for sign-in.
GameObject& BuildSignInIndicator(GameObject& canvas) {
  GameObject& indicator = Node(canvas, "SignInIndicator");
  Pin(indicator, {0.5f, 0}, {520, 56}, {0, 56});
  Picture(indicator, colors::kBoard, kButtonSprite);
  ui::Label& text = TextAt(indicator, "Text", "", 24, colors::kPaper, {0.5f, 0.5f}, {480, 50}, {0, 2});
  indicator.AddComponent<SocialLoadingText>().text = &text;
  indicator.AddComponent<LoadingObject>();
  indicator.SetActive(false);
  return indicator;
}

// The buttons fade and grow in together when the panel opens, and out when it closes.
void AnimateButtons(ui::Animator& animator, const std::vector<Ref<GameObject>>& buttons) {
  // Captures its own copy of the list, so the buttons must all be in it by now; one added later
  // would stay invisible. The references are checked on each call, so a destroyed button is
  // skipped.
  auto apply = [buttons](float t) {
    for (const auto& b : buttons) {
      if (!b) continue;
      if (auto* group = b->GetComponent<ui::CanvasGroup>()) group->SetAlpha(t);
      // Runs from 0.9 at t = 0 to full size at t = 1; at t = 0.5 a button is half opaque and at
      // 0.95 of its size.
      const float s = 0.9f + 0.1f * t;
      b->transform().SetLocalScale({s, s, 1});
    }
  };
  animator.AddClip({"Open", kPanelFade, {ui::AnimationTrack{{{0, 0}, {kPanelFade, 1}}, apply}}});
  animator.AddClip({"Close", kPanelFade, {ui::AnimationTrack{{{0, 1}, {kPanelFade, 0}}, apply}}});
}

// Makes one button around the canvas's centre and returns a reference for the animation list.
// `key` is translated for the caption, while `name` is the object's name. `action` may be a member
// function of the panel without arguments or a lambda that supplies them.
Ref<GameObject> NavButton(GameObject& canvas, MainMenuPanel& panel, const char* name, const char* key, Style style,
                          Vec2 size, Vec2 at, std::function<void(MainMenuPanel&)> action) {
  Ref<MainMenuPanel> ref(&panel);
  ui::Button& button = MakeButton(canvas, name, T(key), style, {0.5f, 0.5f}, size, at, [ref, action] {
    if (MainMenuPanel* p = ref.get()) action(*p);
  });
  // Invisible until the Open clip raises the alpha; the group is also what AnimateButtons looks
  // for.
  button.gameObject().AddComponent<ui::CanvasGroup>().SetAlpha(0);
  return Ref<GameObject>(&button.gameObject());
}

}  // namespace

void SceneBuilders::MainMenu() {
  SharedServices::Add();
  MenuBackdrop::Build();
  MenuBackdrop::AddFigures();
  GameObject& canvas = CanvasRoot("MainMenu", 0);
  auto& panel = canvas.AddComponent<MainMenuPanel>();
  GameObject& title = Node(canvas, "Title");
  Pin(title, {0.5f, 1}, {540, 162}, {0, -84});
  Picture(title, engine::Color::white(), kTitleSprite);
  BuildBadge(canvas);
  std::vector<Ref<GameObject>> buttons;
  buttons.push_back(NavButton(canvas, panel, "SurvivalButton", "survival", Style::Primary, kPlaySize, {0, 10},
                              &MainMenuPanel::SurvivalClicked));
  // A button and its gap make 240, so the first row stands at -240, 0 and 240. The second is
  // shifted by half a step to -120 and 120, which centres its two buttons under the three.
  const float rowStep = kNavSize.x + kNavGap;
  buttons.push_back(NavButton(canvas, panel, "ItemsButton", "items", Style::Secondary, kNavSize, {-rowStep, -95},
                              &MainMenuPanel::ItemsClicked));
  buttons.push_back(NavButton(canvas, panel, "PacksButton", "packs", Style::Secondary, kNavSize, {0, -95},
                              &MainMenuPanel::PacksClicked));
  buttons.push_back(NavButton(canvas, panel, "ShopButton", "shop", Style::Secondary, kNavSize, {rowStep, -95},
                              &MainMenuPanel::StoreClickled));
  buttons.push_back(NavButton(canvas, panel, "RankingsButton", "rankings", Style::Secondary, kNavSize,
                              {-rowStep / 2, -170}, [](MainMenuPanel& p) { p.RankingsClicked(true); }));
  buttons.push_back(NavButton(canvas, panel, "DuelButton", "duel", Style::Secondary, kNavSize, {rowStep / 2, -170},
                              &MainMenuPanel::DuelClicked));
  // Two buttons and the gap between them make 460, so this one spans the row above exactly, from
  // -230 to 230. The rows lie 75 apart, a height of 55 and the same gap of 20.
  buttons.push_back(NavButton(canvas, panel, "BestRunButton", "watchBestRun", Style::Secondary,
                              {2 * kNavSize.x + kNavGap, kNavSize.y}, {0, -245}, [](MainMenuPanel& p) {
                                // The field is read at the press and not now, so the button can be
                                // made before the indicator exists.
                                Spectator::WatchBest(Scenes::MainMenu, p.loadingObject);
                              }));
  // Must come before the matchmaking popup below, which is handed this field's value.
  panel.loadingObject = &BuildSignInIndicator(canvas);
  BuildSaveProblemNotice(canvas);
  // 24 + 60 + 16 = 100 units, the margin plus room for a control 60 wide and a gap.
  ShellScene::AddCounters(canvas, kMargin + 60 + 16);

  auto& animator = canvas.AddComponent<ui::Animator>();
  AnimateButtons(animator, buttons);
  auto& menuPanel = canvas.AddComponent<MenuPanel>();
  menuPanel.animator = &animator;
  ShellScene::AddSettings(canvas);
  BuildRewardPopup(canvas);  // the player data's pending rewards are shown here
  panel.duelPopup = BuildMultiplayerInfoPopup(canvas, panel.loadingObject).get();
  // No duel callback is given; the name popup gets the matchmaking popup itself on the next line,
  // so that one has to be built first.
  panel.nameSetPopup = BuildNameSetPopup(canvas, nullptr);
  if (NameSetPopup* names = panel.nameSetPopup.get()) names->duelPopup = panel.duelPopup;
  BuildConnectionNotice(canvas);
  // An object of its own outside the canvas. Its `main` is set before Go, which starts the
  // sequence once the whole menu has been built.
  auto& starting = GameObject::Create("StartingSequence").AddComponent<StartingSequence>();
  starting.main = &menuPanel;
  starting.Go();
}
