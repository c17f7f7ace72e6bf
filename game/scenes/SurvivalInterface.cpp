#include "game/scenes/SurvivalInterface.h"

#include <string>

#include "game/core/Translator.h"
#include "game/data/AchievementManager.h"
#include "game/data/SetupManager.h"
#include "game/modes/BestScoreText.h"
#include "game/online/GotRewardPopup.h"
#include "game/scenes/GameOverPopupTemplate.h"
#include "game/scenes/InterfaceKit.h"
#include "game/scenes/OfferCountdown.h"
#include "game/scenes/SettingsMenuTemplate.h"
#include "platform/signin/SignInService.h"
#include "platform/ui/Canvas.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using kit::Fill;
using kit::Node;
using kit::TextNode;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f};

// A dark plate with a small caption over a large value; returns the value's label.
ui::Label& StatPlate(GameObject& parent, const char* name, const std::string& caption, Vec2 anchor, Vec2 size,
                     Vec2 offset, engine::Color valueColor) {
  GameObject& plate = Node(parent, name, anchor, size, offset);
  Fill(plate, kit::kPlate);
  TextNode(plate, "Caption", caption, 18, {0, 1}, {size.x - 28, 26}, {14, -8}, kit::kMuted, Align::Left);
  return TextNode(plate, "Value", "0", 40, {0, 0}, {size.x - 28, 52}, {14, 6}, valueColor, Align::Left);
}

// Score, souls and best score along the top; the pause symbol marks the corner that opens the
// settings.
void BuildHud(GameObject& ui, SurvivalManager& manager) {
  GameObject& hud = GameObject::Create("Hud", &ui.transform());
  auto& rect = hud.AddComponent<ui::UiRect>();
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 1};
  rect.sizeDelta = {0, 120};
  manager.hudPopUp = &kit::MakePopup(hud);
  manager.scoreText = &StatPlate(hud, "Score", Translator::TranslateText("score"), kTopLeft, {250, 92}, {24, -20}, kit::kGold);
  manager.soulsGainedText =
      &StatPlate(hud, "Souls", Translator::TranslateText("soulsCaption"), kTopLeft, {220, 92}, {286, -20}, kit::kSoul);
  // Beside the souls, so the three read as one row on a 21:9 screen as on a 4:3 one.
  GameObject& best = Node(hud, "Best", kTopLeft, {240, 52}, {518, -20});
  Fill(best, kit::kPlate);
  TextNode(best, "Caption", Translator::TranslateText("bestScore"), 18, {0, 0.5f}, {90, 40}, {14, 0}, kit::kMuted,
           Align::Left);
  auto& bestText = best.AddComponent<BestScoreText>();
  bestText.soulText = &TextNode(best, "Value", "0", 30, {1, 0.5f}, {130, 44}, {-14, 0}, kit::kCream, Align::Right);
  GameObject& pause = Node(hud, "SettingsCorner", kTopRight, {64, 64}, {-24, -20});
  Fill(pause, kit::kPlate);
  kit::Text(GameObject::Create("Symbol", &pause.transform()), "\u275A\u275A", 26, kit::kCream);
}

// One stone on the buff bar: its symbol, name and count; pressing it spends one.
void StoneButton(GameObject& bar, SurvivalManager& manager, const char* name, SurvivalManager::Stone stone, int no,
                 const char* symbol, engine::Color color, float x) {
  const SetupManager::PackItem* item = SetupManager::GetPackItem(stone);
  engine::Ref<SurvivalManager> ref(&manager);
  ui::Button& button = kit::ButtonNode(
      bar, name, "", kCentre, {172, 128}, {x, -12}, kit::kButton, [ref, no] {
        if (ref) ref->StoneUsed(no);
      });
  GameObject& o = button.gameObject();
  TextNode(o, "Symbol", symbol, 44, {0.5f, 1}, {160, 56}, {0, -6}, color);
  TextNode(o, "Name", item ? Translator::TranslateText(item->id + "Name") : std::string(), 18, {0.5f, 0}, {164, 28},
           {0, 34}, kit::kCream);
  TextNode(o, "Count", "x" + std::to_string(item ? item->amount : 0), 20, {0.5f, 0}, {164, 26}, {0, 8}, kit::kMuted);
  manager.buffs[static_cast<size_t>(no)] = &o;
}

// The stone offer above the fighter. The buttons of the stones held sit side by side, centred.
void BuildBuffBar(GameObject& ui, SurvivalManager& manager) {
  GameObject& bar = Node(ui, "BuffBar", kCentre, {600, 220}, {0, 110});
  Fill(bar, kit::kPlate);
  manager.buffBar = &kit::MakePopup(bar);
  TextNode(bar, "Title", Translator::TranslateText("chooseStone"), 26, {0.5f, 1}, {580, 40}, {0, -6});
  struct Entry {
    const char* name;
    SurvivalManager::Stone stone;
    int no;
    const char* symbol;
    engine::Color color;
  };
  const Entry entries[] = {
      {"ProgressStoneButton", SurvivalManager::ProgressStone, SurvivalManager::ProgressButton, "\u25B2", {0.45f, 0.85f, 0.5f, 1}},
      {"ScoreStoneButton", SurvivalManager::ScoreStone, SurvivalManager::ScoreButton, "\u2605", kit::kGold},
      {"SoulStoneButton", SurvivalManager::SoulStone, SurvivalManager::SoulButton, "\u25C6", kit::kSoul}};
  GameObject& track = Node(bar, "Countdown", {0.5f, 0}, {560, 8}, {0, 12});
  Fill(track, {0, 0, 0, 0.45f});
  GameObject& left = GameObject::Create("Fill", &track.transform());
  left.AddComponent<ui::UiRect>().Stretch();
  auto& countdown = track.AddComponent<OfferCountdown>();
  countdown.fill = &Fill(left, kit::kAccent);
  countdown.duration = SurvivalManager::kOfferTimeWithStones;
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
  GameObject& banner = Node(ui, name, kCentre, {640, 80}, {0, 190});
  Fill(banner, kit::kPlate);
  PopUp& popup = kit::MakePopup(banner);
  TextNode(banner, "Symbol", symbol, 40, {0, 0.5f}, {64, 64}, {16, 0}, color);
  TextNode(banner, "Text", text, 28, {0, 0.5f}, {540, 64}, {84, 0}, kit::kCream, Align::Left);
  return &popup;
}

// The reward popup: the reward's picture, amount and text, and a button that takes it.
void BuildRewardPopup(GameObject& ui) {
  GameObject& root = GameObject::Create("GotRewardPopup", &ui.transform());
  root.AddComponent<ui::UiRect>().Stretch();
  Fill(root, {0.03f, 0.02f, 0.05f, 0.6f});
  root.SetActive(false);  // the fields must be set before Awake
  auto& reward = kit::MakePopup<GotRewardPopup>(root);
  GameObject& card = Node(root, "Card", kCentre, {560, 380});
  Fill(card, {0.1f, 0.08f, 0.12f, 0.97f});
  TextNode(card, "Title", Translator::TranslateText("congratulations"), 36, {0.5f, 1}, {520, 56}, {0, -16}, kit::kGold);
  GameObject& picture = Node(card, "RewardImage", kCentre, {110, 110}, {0, 50});
  auto& image = Fill(picture, kit::kAccent);
  image.preserveAspect = true;
  reward.rewardImage = &image;
  reward.sprites.assign(6, std::string());  // plain tints until the reward pictures exist
  reward.amountText = &TextNode(card, "Amount", "", 34, kCentre, {520, 40}, {0, -30}, kit::kCream);
  reward.descText = &TextNode(card, "Desc", "", 24, kCentre, {520, 50}, {0, -78}, kit::kCream);
  engine::Ref<GotRewardPopup> ref(&reward);
  kit::ButtonNode(card, "CloseButton", Translator::TranslateText("ok"), {0.5f, 0}, {220, 64}, {0, 16}, kit::kAccent, [ref] {
    if (ref) ref->Close();
  });
  root.SetActive(true);
}

// The notice of a completed achievement: its own surviving tree, so a notice raised just before
// a scene change stays up; a copy built with a later scene removes itself.
void BuildAchievementNotice() {
  GameObject& root = GameObject::Create("AchievementNotice");
  root.SetActive(false);  // the fields must be set before Awake
  root.AddComponent<ui::Canvas>().sortingOrder = 30;
  // At the top, clear of the game-over buttons.
  GameObject& banner = Node(root, "Notice", {0.5f, 1}, {660, 96}, {0, -12});
  Fill(banner, {0.1f, 0.08f, 0.12f, 0.96f});
  auto& popup = kit::MakePopup(banner);
  TextNode(banner, "Symbol", "\u2605", 44, {0, 0.5f}, {70, 70}, {14, 0}, kit::kGold);
  popup.title = &TextNode(banner, "Title", "", 28, {0, 1}, {560, 40}, {88, -10}, kit::kGold, Align::Left);
  popup.description = &TextNode(banner, "Description", "", 20, {0, 0}, {560, 40}, {88, 10}, kit::kCream, Align::Left);
  auto& manager = GameObject::Create("AchievementManager", &root.transform()).AddComponent<AchievementManager>();
  manager.popup = &popup;
  root.SetActive(true);
}

// Shown while the rankings button signs the player in.
GameObject& BuildLoadingObject(GameObject& ui) {
  GameObject& loading = Node(ui, "LoadingObject", kCentre, {620, 110});
  Fill(loading, kit::kPlate);
  TextNode(loading, "Text", Translator::TranslateText("signingInTo") + " " + signin::SignInService::DisplayName() + "\u2026",
           30, kCentre, {600, 90}, {});
  loading.SetActive(false);
  return loading;
}

}  // namespace

void SurvivalInterface::Build(SurvivalManager& manager, const FightScene& fight) {
  GameObject& ui = GameObject::Create("SurvivalUI");
  ui.AddComponent<ui::Canvas>().sortingOrder = 10;
  BuildHud(ui, manager);
  BuildBuffBar(ui, manager);
  manager.progressStonePop =
      Announcement(ui, "ProgressStonePop", Translator::TranslateText("progressStoneUsed"), "\u25B2", {0.45f, 0.85f, 0.5f, 1});
  manager.scoreStonePop = Announcement(ui, "ScoreStonePop", Translator::TranslateText("scoreStoneUsed"), "\u2605", kit::kGold);
  manager.soulStonePop = Announcement(ui, "SoulStonePop", Translator::TranslateText("soulStoneUsed"), "\u25C6", kit::kSoul);
  GameOverPopupTemplate::Build(ui, manager, fight);
  BuildRewardPopup(ui);
  manager.settingsPop = BuildSettingsMenu(ui);
  manager.loadingObject = &BuildLoadingObject(ui);
  BuildAchievementNotice();
}
