#include "game/scenes/GameOverPopupTemplate.h"

#include <functional>
#include <string>

#include "game/appearance/DressedFigure.h"
#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "game/modes/BestScoreText.h"
#include "game/modes/GameOverPopup.h"
#include "game/modes/SoulsTextSurvival.h"
#include "game/scenes/InterfaceKit.h"
#include "game/scenes/ShowcaseStand.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using kit::Fill;
using kit::Node;
using kit::TextNode;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kCentre{0.5f, 0.5f};
// The two cards side by side, centred on the screen: the showcase on the left, the run on the right.
constexpr float kShowcaseX = -330, kInfoX = 190;
constexpr Vec2 kShowcaseSize{380, 600}, kInfoSize{580, 600};
constexpr int kShowcaseOrder = 40;  // over the enemies and the fight's effects

// The figure in the world behind the showcase card: a dark plate filling the card and the
// player's fighter, dressed by the popup when it opens.
GameObject& BuildShowcaseFigure(GameObject& frame, GameOverPopup& popup, const FightScene& fight) {
  GameObject& root = GameObject::Create("PlayerShowcase");
  root.SetActive(false);
  GameObject& plate = GameObject::Create("Plate", &root.transform());
  auto& back = plate.AddComponent<render::SpriteRenderer>();
  back.sprite = "Sprites/Overlay";
  back.color = {0.12f, 0.1f, 0.14f, 0.94f};
  back.sortingOrder = kShowcaseOrder;
  GameObject& shadow = GameObject::Create("Shadow", &root.transform());
  shadow.transform().SetLocalScale({2, 2, 1});
  auto& shadowSprite = shadow.AddComponent<render::SpriteRenderer>();
  shadowSprite.sprite = "Sprites/Shadow";
  shadowSprite.sortingOrder = kShowcaseOrder + 1;
  GameObject& figure = GameObject::Create("Figure", &root.transform());
  figure.transform().SetLocalScale({2, 2, 1});
  auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
  anim.Load(FightTemplate::kFighterSkeleton);
  anim.sortingOrder = kShowcaseOrder + 2;
  Dresser& dresser = DressedFigure::Build(figure, anim, true);
  auto& stand = root.AddComponent<ShowcaseStand>();
  stand.camera = fight.camera;
  stand.frame = &frame;
  stand.plate = &plate;
  stand.footing = 0.2f;
  popup.playerShowcase = &root;
  popup.dresser = &dresser;
  return root;
}

// The left card: the player's name above the figure, the mastery below it; clear in between so
// the figure shows.
void BuildShowcaseCard(GameObject& popupObject, GameOverPopup& popup, const FightScene& fight) {
  GameObject& card = Node(popupObject, "ShowcaseCard", kCentre, kShowcaseSize, {kShowcaseX, 0});
  GameObject& top = Node(card, "NameBand", {0.5f, 1}, {kShowcaseSize.x, 64});
  Fill(top, kit::kPlate);
  const std::string name = SetupManager::playerName.empty() ? Translator::TranslateText("namelessWarrior")
                                                            : SetupManager::playerName;
  kit::Text(GameObject::Create("Name", &top.transform()), name, 28, kit::kCream);
  GameObject& bottom = Node(card, "MasteryBand", {0.5f, 0}, {kShowcaseSize.x, 64});
  Fill(bottom, kit::kPlate);
  popup.masteryText = &kit::Text(GameObject::Create("Mastery", &bottom.transform()), "", 24, kit::kMuted);
  BuildShowcaseFigure(card, popup, fight);
}

// A caption and a value side by side in half of the info card's stats row.
ui::Label& Stat(GameObject& card, const char* name, const std::string& caption, float x, engine::Color color) {
  GameObject& cell = Node(card, name, kCentre, {260, 56}, {x, 90});
  Fill(cell, {1, 1, 1, 0.06f});
  TextNode(cell, "Caption", caption, 20, {0, 0.5f}, {110, 44}, {12, 0}, kit::kMuted, Align::Left);
  return TextNode(cell, "Value", "0", 30, {1, 0.5f}, {140, 48}, {-12, 0}, color, Align::Right);
}

// The right card: title, the run's score, best score and souls.
void BuildInfoCard(GameObject& popupObject, SurvivalManager& manager, GameOverPopup& popup) {
  GameObject& card = Node(popupObject, "InfoCard", kCentre, kInfoSize, {kInfoX, 0});
  Fill(card, kit::kPlate);
  TextNode(card, "Title", Translator::TranslateText("gameOver"), 46, kCentre, {540, 60}, {0, 252}, kit::kCream);
  TextNode(card, "ScoreCaption", Translator::TranslateText("score"), 22, kCentre, {540, 30}, {0, 204}, kit::kMuted);
  popup.scoreText = &TextNode(card, "ScoreValue", "0", 64, kCentre, {540, 76}, {0, 156}, kit::kGold);
  engine::Ref<SurvivalManager> ref(&manager);
  auto& best = card.AddComponent<BestScoreText>();
  best.soulText = &Stat(card, "Best", Translator::TranslateText("bestScore"), -138, kit::kCream);
  auto& souls = card.AddComponent<SoulsTextSurvival>();
  souls.survivalManager = ref;
  souls.soulText = &Stat(card, "Souls", Translator::TranslateText("soulsCaption"), 138, kit::kSoul);
}

// An offer panel in the info card's middle: a text and the button that takes the offer.
GameObject& Offer(GameObject& popupObject, const char* name, const std::string& text, const char* buttonName,
                  const std::string& caption, std::function<void()> onClick) {
  GameObject& panel = Node(popupObject, name, kCentre, {540, 112}, {kInfoX, -16});
  Fill(panel, {0.86f, 0.47f, 0.24f, 0.16f});
  TextNode(panel, "Text", text, 22, {0, 0.5f}, {330, 100}, {16, 0}, kit::kCream, Align::Left);
  kit::ButtonNode(panel, buttonName, caption, {1, 0.5f}, {170, 70}, {-16, 0}, kit::kAccent, std::move(onClick), 24);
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
  popup.videoPanel = &Offer(popupObject, "VideoPanel", Translator::TranslateText("doubleSouls"), "DoubleSoulButton",
                            "\u00D72 " + Translator::TranslateText("souls"), call(&GameOverPopup::DoubleSoulButton));
  popup.reviewPanel = &Offer(popupObject, "ReviewPanel", Translator::TranslateText("rateUsDescription"), "RateUsButton",
                             Translator::TranslateText("rateUs"), call(&GameOverPopup::RateUsButton));
  popup.offerWallPanel = &Offer(popupObject, "OfferWallPanel", Translator::TranslateText("offerWallPacks"),
                                "OpenPacksButton", Translator::TranslateText("packs"), call(&GameOverPopup::PacksButton));
}

// The buttons that lead on: play again across the card, then a row of four.
void BuildButtons(GameObject& popupObject, SurvivalManager& manager, GameOverPopup& popup) {
  engine::Ref<SurvivalManager> ref(&manager);
  auto call = [ref](std::function<void(SurvivalManager&)> f) {
    return [ref, f] {
      if (SurvivalManager* m = ref.get()) f(*m);
    };
  };
  kit::ButtonNode(popupObject, "SurvivalButton", Translator::TranslateText("playAgain"), kCentre, {540, 84},
                  {kInfoX, -136}, kit::kAccent, call([](SurvivalManager& m) { m.SurvivalClicked(); }), 34);
  struct Entry {
    const char* name;
    std::string caption;
    std::function<void()> onClick;
  };
  engine::Ref<GameOverPopup> popupRef(&popup);
  const Entry row[] = {
      {"MainMenuButton", Translator::TranslateText("mainMenu"), call([](SurvivalManager& m) { m.BackToMainMenu(); })},
      {"ItemsButton", Translator::TranslateText("items"), call([](SurvivalManager& m) { m.ItemsClicked(); })},
      {"PacksButton", Translator::TranslateText("packs"), [popupRef] {
         if (GameOverPopup* p = popupRef.get()) p->PacksButton();
       }},
      {"RankingsButton", Translator::TranslateText("rankings"), call([](SurvivalManager& m) { m.RankingsClicked(true); })}};
  float x = kInfoX - 3 * 68;
  for (const Entry& e : row) {
    kit::ButtonNode(popupObject, e.name, e.caption, kCentre, {128, 70}, {x, -236}, kit::kButton, e.onClick, 20);
    x += 136;
  }
}

}  // namespace

void GameOverPopupTemplate::Build(engine::GameObject& canvas, SurvivalManager& manager, const FightScene& fight) {
  GameObject& root = GameObject::Create("GameOverPopup", &canvas.transform());
  root.AddComponent<ui::UiRect>().Stretch();
  Fill(root, {0.03f, 0.02f, 0.05f, 0.25f});
  auto& popup = kit::MakePopup<GameOverPopup>(root);
  popup.survivalManager = &manager;
  BuildShowcaseCard(root, popup, fight);
  BuildInfoCard(root, manager, popup);
  BuildOffers(root, popup);
  BuildButtons(root, manager, popup);
  manager.gameOverPopUp = &popup;
}
