#include "game/scenes/SurvivalInterface.h"

#include <string>

#include "game/core/LoadingObject.h"
#include "game/data/SetupManager.h"
#include "game/modes/BestScoreText.h"
#include "game/scenes/AchievementNoticeTemplate.h"
#include "game/scenes/ConnectionNoticeTemplate.h"
#include "game/scenes/GameOverPopupTemplate.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/OfferCountdown.h"
#include "game/scenes/RewardPopupTemplate.h"
#include "game/scenes/SettingsMenuTemplate.h"
#include "platform/signin/SignInService.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1}, kCentre{0.5f, 0.5f};
constexpr float kMargin = 24;  // from the screen's edges, as the menus have it
constexpr engine::Color kProgress{0.45f, 0.85f, 0.5f, 1};
constexpr Vec2 kStatSize{230, 92};  // the card picture's proportions

// A card with a small caption over a large value; returns the value's label.
ui::Label& StatPlate(GameObject& parent, const char* name, const std::string& caption, Vec2 offset,
                     engine::Color valueColor) {
  GameObject& plate = Panel(parent, name, kTopLeft, kStatSize, offset, kCardSprite, colors::kPlate);
  const Vec2 box{kStatSize.x - 36, 26};
  TextAt(plate, "Caption", caption, 18, colors::kMuted, {0, 1}, box, {18, -10}, Align::Left);
  return TextAt(plate, "Value", "0", 40, valueColor, {0, 0}, {box.x, 52}, {18, 8}, Align::Left);
}

// Score, souls and best score along the top; the pause symbol marks the corner that opens the
// settings.
void BuildHud(GameObject& ui, SurvivalManager& manager) {
  GameObject& hud = Node(ui, "Hud");
  auto& rect = hud.AddComponent<ui::UiRect>();
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 1};
  rect.sizeDelta = {0, 120};
  PopUp& hudPopUp = HiddenPopup(hud);
  hudPopUp.passesBackKey = true;
  manager.hudPopUp = &hudPopUp;
  manager.scoreText = &StatPlate(hud, "Score", T("score"), {kMargin, -kMargin}, colors::kStar);
  manager.soulsGainedText =
      &StatPlate(hud, "Souls", T("soulsCaption"), {kMargin + kStatSize.x + 12, -kMargin}, colors::kSoul);
  // A counter chip as the menus have them, beside the souls, so the three read as one row on a
  // 21:9 screen as on a 4:3 one.
  GameObject& best = Panel(hud, "Best", kTopLeft, {240, 60}, {kMargin + 2 * (kStatSize.x + 12), -kMargin - 16},
                           kButtonSprite, colors::kPlate);
  TextAt(best, "Caption", T("bestScore"), 18, colors::kMuted, {0, 0.5f}, {90, 40}, {18, 2}, Align::Left);
  auto& bestText = best.AddComponent<BestScoreText>();
  bestText.soulText = &TextAt(best, "Value", "0", 30, colors::kPaper, {1, 0.5f}, {130, 44}, {-18, 2}, Align::Right);
  GameObject& pause = Panel(hud, "SettingsCorner", kTopRight, {60, 60}, {-kMargin, -kMargin}, kRoundSprite,
                            colors::kButton);
  GameObject& symbol = Node(pause, "Symbol");
  Fill(symbol).anchorMin = {0, 0.07f};  // on the round face, above its lip
  Text(symbol, "\u275A\u275A", 22, colors::kPaper);
}

// One stone on the buff bar: its symbol, name and count; pressing it spends one.
void StoneButton(GameObject& bar, SurvivalManager& manager, const char* name, SurvivalManager::Stone stone, int no,
                 const char* symbol, engine::Color color, float x) {
  const SetupManager::PackItem* item = SetupManager::GetPackItem(stone);
  engine::Ref<SurvivalManager> ref(&manager);
  ui::Button& button = MakeButton(bar, name, "", Style::Secondary, kCentre, {172, 128}, {x, -14}, [ref, no] {
    if (ref) ref->StoneUsed(no);
  }, kTileSprite);
  GameObject& o = button.gameObject();
  TextAt(o, "Symbol", symbol, 44, color, {0.5f, 1}, {160, 56}, {0, -6});
  TextAt(o, "Name", item ? T((item->id + "Name").c_str()) : std::string(), 18, colors::kPaper, {0.5f, 0}, {160, 28},
         {0, 38});
  TextAt(o, "Count", "x" + std::to_string(item ? item->amount : 0), 20, colors::kMuted, {0.5f, 0}, {160, 26}, {0, 13});
  manager.buffs[static_cast<size_t>(no)] = &o;
}

// The countdown along the bar's foot: how long the offer still stands.
void BuildCountdown(GameObject& bar) {
  GameObject& track = Node(bar, "Countdown");
  Pin(track, {0.5f, 0}, {540, 8}, {0, 18});
  Picture(track, {0, 0, 0, 0.45f});
  GameObject& left = Node(track, "Fill");
  Fill(left);
  auto& countdown = track.AddComponent<OfferCountdown>();
  countdown.fill = &Picture(left, colors::kAccent);
  countdown.duration = SurvivalManager::kOfferTimeWithStones;
}

// The stone offer above the fighter. The buttons of the stones held sit side by side, centred.
void BuildBuffBar(GameObject& ui, SurvivalManager& manager) {
  GameObject& bar = Panel(ui, "BuffBar", kCentre, {600, 240}, {0, 100}, kCardSprite, colors::kPlate);
  PopUp& buffBar = HiddenPopup(bar);
  buffBar.passesBackKey = true;  // the offer ends by itself
  manager.buffBar = &buffBar;
  TextAt(bar, "Title", T("chooseStone"), 26, colors::kPaper, {0.5f, 1}, {560, 40}, {0, -14});
  struct Entry {
    const char* name;
    SurvivalManager::Stone stone;
    int no;
    const char* symbol;
    engine::Color color;
  };
  const Entry entries[] = {
      {"ProgressStoneButton", SurvivalManager::ProgressStone, SurvivalManager::ProgressButton, "\u25B2", kProgress},
      {"ScoreStoneButton", SurvivalManager::ScoreStone, SurvivalManager::ScoreButton, "\u2605", colors::kStar},
      {"SoulStoneButton", SurvivalManager::SoulStone, SurvivalManager::SoulButton, "\u2726", colors::kSoul}};
  BuildCountdown(bar);
  int held = 0;
  for (const Entry& e : entries) held += SurvivalManager::StoneCount(e.stone) > 0;
  float x = -(static_cast<float>(held) - 1) * 93;
  for (const Entry& e : entries) {
    const bool has = SurvivalManager::StoneCount(e.stone) > 0;
    StoneButton(bar, manager, e.name, e.stone, e.no, e.symbol, e.color, has ? x : 0);
    if (has) x += 186;
  }
}

// A banner that says which stone is in effect.
engine::Ref<PopUp> Announcement(GameObject& ui, const char* name, const std::string& text, const char* symbol,
                                engine::Color color) {
  GameObject& banner = Panel(ui, name, kCentre, {600, 120}, {0, 150}, kBannerSprite, colors::kPlate);
  PopUp& popup = HiddenPopup(banner);
  popup.passesBackKey = true;
  TextAt(banner, "Symbol", symbol, 44, color, {0, 0.5f}, {64, 64}, {24, 0});
  TextAt(banner, "Text", text, 26, colors::kPaper, {0, 0.5f}, {488, 96}, {96, 0}, Align::Left);
  return &popup;
}

}  // namespace

void SurvivalInterface::Build(SurvivalManager& manager, const FightScene& fight) {
  GameObject& ui = CanvasRoot("SurvivalUI", 10);
  BuildHud(ui, manager);
  BuildBuffBar(ui, manager);
  manager.progressStonePop = Announcement(ui, "ProgressStonePop", T("progressStoneUsed"), "\u25B2", kProgress);
  manager.scoreStonePop = Announcement(ui, "ScoreStonePop", T("scoreStoneUsed"), "\u2605", colors::kStar);
  manager.soulStonePop = Announcement(ui, "SoulStonePop", T("soulStoneUsed"), "\u2726", colors::kSoul);
  manager.fightGauges = fight.gauges;
  GameOverPopupTemplate::Build(ui, manager, fight);
  BuildRewardPopup(ui);
  manager.settingsPop = BuildSettingsMenu(ui);
  manager.loadingObject = &BuildLoadingObject(ui);
  BuildConnectionNotice(ui);
  BuildAchievementNotice(NoticePlace::BesideFightHud);
}

// Shown while the rankings button signs the player in.
engine::GameObject& SurvivalInterface::BuildLoadingObject(engine::GameObject& ui) {
  engine::GameObject& loading = Panel(ui, "LoadingObject", kCentre, {600, 120}, {}, kBannerSprite);
  TextAt(loading, "Text", T("signingInTo") + " " + signin::SignInService::DisplayName() + "\u2026", 28, colors::kPaper,
         kCentre, {560, 96});
  loading.AddComponent<LoadingObject>();
  loading.SetActive(false);
  return loading;
}
