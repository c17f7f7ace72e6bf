#include "game/scenes/GameOverPopupTemplate.h"

#include <functional>
#include <string>

#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "game/modes/BestScoreText.h"
#include "game/modes/GameOverPopup.h"
#include "game/modes/SoulsTextSurvival.h"
#include "game/online/RunStatusLabel.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/ShowcaseFigure.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kCentre{0.5f, 0.5f};
// The two cards side by side, centred on the screen: the showcase on the left, the run on the right.
constexpr float kShowcaseX = -330, kInfoX = 190;
constexpr Vec2 kShowcaseSize{380, 600}, kInfoSize{580, 600};

// The figure in the world behind the showcase card, dressed by the popup when it opens.
void BuildShowcaseFigure(GameObject& frame, GameOverPopup& popup, const FightScene& fight) {
  const ShowcaseFigure::Parts parts = ShowcaseFigure::Build("PlayerShowcase", frame, fight.camera,
                                                            {colors::kBoard.r, colors::kBoard.g, colors::kBoard.b, 0.96f});
  popup.playerShowcase = &parts.root;
  popup.dresser = &parts.dresser;
}

// The left card: the player's name above the figure, the mastery below it, on the plate behind
// the figure; clear in between so the figure shows.
void BuildShowcaseCard(GameObject& popupObject, GameOverPopup& popup, const FightScene& fight) {
  GameObject& card = Node(popupObject, "ShowcaseCard");
  Pin(card, kCentre, kShowcaseSize, {kShowcaseX, 0});
  GameObject& top = Node(card, "NameBand");
  Pin(top, {0.5f, 1}, {kShowcaseSize.x, 76});
  const std::string name = SetupManager::playerName.empty() ? T("namelessWarrior") : SetupManager::playerName;
  TextAt(top, "Name", name, 30, colors::kPaper, kCentre, {kShowcaseSize.x - 40, 60}, {0, -4});
  GameObject& bottom = Node(card, "MasteryBand");
  Pin(bottom, {0.5f, 0}, {kShowcaseSize.x, 76});
  popup.masteryText = &TextAt(bottom, "Mastery", "", 24, colors::kAccent, kCentre, {kShowcaseSize.x - 40, 60}, {0, 4});
  BuildShowcaseFigure(card, popup, fight);
}

// A caption and a value side by side on a chip in the info card's stats row.
ui::Label& Stat(GameObject& card, const char* name, const std::string& caption, float x, engine::Color color) {
  GameObject& cell = Panel(card, name, kCentre, {240, 60}, {x, 72}, kButtonSprite, colors::kButton);
  TextAt(cell, "Caption", caption, 20, colors::kMuted, {0, 0.5f}, {100, 44}, {18, 2}, Align::Left);
  return TextAt(cell, "Value", "0", 30, color, {1, 0.5f}, {120, 48}, {-18, 2}, Align::Right);
}

// The right card: title, the run's score and where the server's check of it stands, best score
// and souls.
void BuildInfoCard(GameObject& popupObject, SurvivalManager& manager, GameOverPopup& popup) {
  GameObject& card = Panel(popupObject, "InfoCard", kCentre, kInfoSize, {kInfoX, 0}, kSheetSprite);
  TextAt(card, "Title", T("gameOver"), 46, colors::kPaper, kCentre, {540, 60}, {0, 250});
  TextAt(card, "ScoreCaption", T("score"), 22, colors::kMuted, kCentre, {540, 30}, {0, 212});
  popup.scoreText = &TextAt(card, "ScoreValue", "0", 64, colors::kStar, kCentre, {540, 70}, {0, 166});
  card.AddComponent<RunStatusLabel>().label =
      &TextAt(card, "RunStatus", "", 20, colors::kAccent, kCentre, {540, 26}, {0, 118});
  engine::Ref<SurvivalManager> ref(&manager);
  auto& best = card.AddComponent<BestScoreText>();
  best.soulText = &Stat(card, "Best", T("bestScore"), -130, colors::kPaper);
  auto& souls = card.AddComponent<SoulsTextSurvival>();
  souls.survivalManager = ref;
  souls.soulText = &Stat(card, "Souls", T("soulsCaption"), 130, colors::kSoul);
}

// An offer panel in the info card's middle: a text and the button that takes the offer.
GameObject& Offer(GameObject& popupObject, const char* name, const std::string& text, const char* buttonName,
                  const std::string& caption, std::function<void()> onClick) {
  constexpr engine::Color kWarm{colors::kAccent.r, colors::kAccent.g, colors::kAccent.b, 0.22f};
  GameObject& panel = Panel(popupObject, name, kCentre, {520, 104}, {kInfoX, -16}, kBannerSprite, kWarm);
  TextAt(panel, "Text", text, 22, colors::kPaper, {0, 0.5f}, {320, 92}, {22, 0}, Align::Left);
  MakeButton(panel, buttonName, caption, Style::Primary, {1, 0.5f}, {150, 75}, {-18, 0}, std::move(onClick),
             kKeySprite, 22);
  panel.SetActive(false);
  return panel;
}

void BuildOffers(GameObject& popupObject, GameOverPopup& popup) {
  engine::Ref<GameOverPopup> ref(&popup);
  auto call = [ref](void (GameOverPopup::*method)()) {
    return [ref, method] {
      if (GameOverPopup* p = ref.get()) (p->*method)();
    };
  };
  popup.videoPanel = &Offer(popupObject, "VideoPanel", T("doubleSouls"), "DoubleSoulButton", "\u00D72 " + T("souls"),
                            call(&GameOverPopup::DoubleSoulButton));
  popup.reviewPanel = &Offer(popupObject, "ReviewPanel", T("rateUsDescription"), "RateUsButton", T("rateUs"),
                             call(&GameOverPopup::RateUsButton));
  popup.offerWallPanel = &Offer(popupObject, "OfferWallPanel", T("offerWallPacks"), "OpenPacksButton", T("packs"),
                                call(&GameOverPopup::PacksButton));
}

// The buttons that lead on: play again across the card, then a row of four.
void BuildButtons(GameObject& popupObject, SurvivalManager& manager, GameOverPopup& popup) {
  engine::Ref<SurvivalManager> ref(&manager);
  auto call = [ref](std::function<void(SurvivalManager&)> f) {
    return [ref, f] {
      if (SurvivalManager* m = ref.get()) f(*m);
    };
  };
  MakeButton(popupObject, "SurvivalButton", T("playAgain"), Style::Primary, kCentre, {360, 90}, {kInfoX, -136},
             call([](SurvivalManager& m) { m.SurvivalClicked(); }));
  struct Entry {
    const char* name;
    std::string caption;
    std::function<void()> onClick;
  };
  engine::Ref<GameOverPopup> popupRef(&popup);
  const Entry row[] = {
      {"MainMenuButton", T("mainMenu"), call([](SurvivalManager& m) { m.BackToMainMenu(); })},
      {"ItemsButton", T("items"), call([](SurvivalManager& m) { m.ItemsClicked(); })},
      {"PacksButton", T("packs"), [popupRef] {
         if (GameOverPopup* p = popupRef.get()) p->PacksButton();
       }},
      {"RankingsButton", T("rankings"), call([](SurvivalManager& m) { m.RankingsClicked(true); })}};
  constexpr Vec2 kKey{124, 62};
  float x = kInfoX - 1.5f * (kKey.x + 8);
  for (const Entry& e : row) {
    ui::Button& button =
        MakeButton(popupObject, e.name, e.caption, Style::Secondary, kCentre, kKey, {x, -232}, e.onClick, kKeySprite, 19);
    if (e.name == row[0].name) popup.backButton = &button;  // the back key leads to the main menu
    x += kKey.x + 8;
  }
}

}  // namespace

void GameOverPopupTemplate::Build(engine::GameObject& canvas, SurvivalManager& manager, const FightScene& fight) {
  GameObject& root = Node(canvas, "GameOverPopup");
  Fill(root);
  Picture(root, {0.03f, 0.02f, 0.05f, 0.25f});
  auto& popup = HiddenPopup<GameOverPopup>(root);
  popup.survivalManager = &manager;
  BuildShowcaseCard(root, popup, fight);
  BuildInfoCard(root, manager, popup);
  BuildOffers(root, popup);
  BuildButtons(root, manager, popup);
  manager.gameOverPopUp = &popup;
}
