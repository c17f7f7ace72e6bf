/*
 * Builds the duel's canvas and stores in the DuelHud a pointer to each node the HUD changes later.
 * Side 0 is the player, on the left, and side 1 the opponent, mirrored on the right; the same
 * number indexes the HUD's arrays. Texts with live values start empty or at zero. The HUD must
 * exist before Build, and its popup must be made before the buttons that refer to it.
 */
#include "game/scenes/DuelInterface.h"

#include <string>

#include "game/scenes/AchievementNoticeTemplate.h"
#include "game/scenes/ConnectionNoticeTemplate.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/RewardPopupTemplate.h"
#include "game/scenes/ShowcaseFigure.h"
#include "game/scenes/SurvivalInterface.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f};
constexpr float kMargin = 24;
constexpr engine::Color kRival{0.55f, 0.72f, 0.95f, 1};  // the opponent's side, against the fighter's red
constexpr Vec2 kScoreSize{300, 92};

// One side of the score bar: the name over the score, at `x` from the centre.
void ScorePlate(GameObject& bar, DuelHud& hud, int side, float x, engine::Color accent) {
  GameObject& plate = Panel(bar, side == 0 ? "OwnScore" : "OpponentScore", kTop, kScoreSize, {x, -kMargin}, kCardSprite,
                            colors::kPlate);
  GameObject& stripe = Node(plate, "Stripe");
  Pin(stripe, {side == 0 ? 0.0f : 1.0f, 0.5f}, {8, 64}, {side == 0 ? 14.0f : -14.0f, 0});
  Picture(stripe, accent);
  // The opponent's plate mirrors the player's: alignment, corner and the sign of the inset all
  // change together, or the text would run out of the plate.
  const Align align = side == 0 ? Align::Left : Align::Right;
  const Vec2 corner{side == 0 ? 0.0f : 1.0f, 1};
  const float inset = side == 0 ? 34.0f : -34.0f;
  hud.names[static_cast<size_t>(side)] = &TextAt(plate, "Name", "", 20, colors::kMuted, corner, {230, 28}, {inset, -10}, align);
  hud.scores[static_cast<size_t>(side)] =
      &TextAt(plate, "Score", "", 42, colors::kStar, {corner.x, 0}, {230, 52}, {inset, 8}, align);
}

void BuildScoreBar(GameObject& ui, DuelHud& hud) {
  GameObject& bar = Node(ui, "ScoreBar");
  Fill(bar);
  hud.scoreBar = &bar;
  // The centre is -150 - 46 = -196, so the plate spans -346 to -46. The disc between the plates
  // reaches from -38 to 38, leaving 8 units on each side.
  ScorePlate(bar, hud, 0, -kScoreSize.x / 2 - 46, colors::kSash);
  ScorePlate(bar, hud, 1, kScoreSize.x / 2 + 46, kRival);
  // The extra 8 is half the difference in height, 92 - 76 = 16, which centres the disc on the
  // plates.
  GameObject& vs = Panel(bar, "Versus", kTop, {76, 76}, {0, -kMargin - 8}, kRoundSprite, colors::kButton);
  TextAt(vs, "Text", "VS", 26, colors::kAccent, kCentre, {70, 40}, {0, 3});
}

// A player's card on the overlay: the name, the rating and the mastery.
void PlayerCard(GameObject& overlay, DuelHud& hud, int side, engine::Color accent) {
  // At 330 from the centre and 400 wide, a card's inner edge is at 130. That leaves 260 units
  // between the cards for the countdown, which is 250 wide and at the same height.
  const float x = side == 0 ? -330.0f : 330.0f;
  GameObject& card = Panel(overlay, side == 0 ? "OwnCard" : "OpponentCard", kCentre, {400, 160}, {x, 60}, kCardSprite,
                           colors::kPlate);
  GameObject& band = Node(card, "Band");
  Pin(band, {0.5f, 1}, {360, 6}, {0, -14});
  Picture(band, accent);
  TextAt(card, "Who", T(side == 0 ? "duelYou" : "duelOpponent"), 18, colors::kMuted, {0.5f, 1}, {360, 26}, {0, -26});
  // The name repeats the score bar's; the card's own label is set from it each frame by the HUD.
  TextAt(card, "RatingCaption", T("duelRating"), 18, colors::kMuted, {0, 0}, {150, 26}, {30, 58}, Align::Left);
  hud.ratings[static_cast<size_t>(side)] = &TextAt(card, "Rating", "", 34, colors::kPaper, {0, 0}, {150, 44}, {30, 16}, Align::Left);
  TextAt(card, "MasteryCaption", T("duelMastery"), 18, colors::kMuted, {1, 0}, {170, 26}, {-30, 58}, Align::Right);
  hud.multipliers[static_cast<size_t>(side)] =
      &TextAt(card, "Mastery", "", 34, colors::kAccent, {1, 0}, {170, 44}, {-30, 16}, Align::Right);
}

void BuildOverlay(GameObject& ui, DuelHud& hud) {
  GameObject& overlay = Node(ui, "Overlay");
  Fill(overlay);
  Picture(overlay, {0.04f, 0.03f, 0.06f, 0.35f});
  // One group over the whole overlay lets the HUD fade the cards, the dimming and the countdown
  // together.
  hud.canvasGroup = &overlay.AddComponent<ui::CanvasGroup>();
  // The overlay covers the full screen, so it must let touches through to what lies beneath, even
  // when faded out.
  hud.canvasGroup->SetBlocksRaycasts(false);
  PlayerCard(overlay, hud, 0, colors::kSash);
  PlayerCard(overlay, hud, 1, kRival);
  hud.countdownText = &TextAt(overlay, "Countdown", "", 150, colors::kStar, kCentre, {250, 180}, {0, 60});
}

// The results popup's figure of one side, in a frame with the side's name and score.
void ResultCard(GameObject& popup, DuelHud& hud, const FightScene& fight, int side) {
  // Half of 340 from 420 puts the inner edge at 250; the middle card ends at 220, so 30 units stay
  // free on each side.
  const float x = side == 0 ? -420.0f : 420.0f;
  const size_t i = static_cast<size_t>(side);
  GameObject& card = Node(popup, side == 0 ? "OwnShowcase" : "OpponentShowcase");
  Pin(card, kCentre, {340, 560}, {x, 10});
  const ShowcaseFigure::Parts parts = ShowcaseFigure::Build(side == 0 ? "OwnFigure" : "OpponentFigure", card, fight.camera,
                                                            {colors::kBoard.r, colors::kBoard.g, colors::kBoard.b, 0.96f});
  hud.showcases[i] = &parts.root;
  hud.dressers[i] = &parts.dresser;
  // The animation is looked up on the dresser's object, not on the figure's root.
  hud.playerShowcaseAnimations[i] = parts.dresser.gameObject().GetComponent<skeleton::SkeletonAnimation>();
  GameObject& top = Node(card, "NameBand");
  Pin(top, {0.5f, 1}, {340, 70});
  hud.endGameName[i] = &TextAt(top, "Name", "", 28, colors::kPaper, kCentre, {300, 50}, {0, -4});
  GameObject& foot = Panel(card, "ScoreFrame", {0.5f, 0}, {260, 84}, {0, 14}, kCardSprite, colors::kButton);
  // The frame's image is kept as well as the label in it, so the HUD can change the frame itself.
  hud.playerScoreContainerImages[i] = foot.GetComponent<ui::Image>();
  TextAt(foot, "Caption", T("score"), 16, colors::kMuted, {0.5f, 1}, {240, 22}, {0, -6});
  hud.endGameScore[i] = &TextAt(foot, "Score", "0", 38, colors::kStar, {0.5f, 0}, {240, 48}, {0, 6});
}

// The middle of the results: the outcome on its frame, the jades, the new rating, the souls.
void ResultInfo(GameObject& popup, DuelHud& hud) {
  GameObject& card = Panel(popup, "InfoCard", kCentre, {440, 560}, {0, 10}, kSheetSprite);
  GameObject& rank = Node(card, "RankContainer");
  Pin(rank, {0.5f, 1}, {400, 120}, {0, -20});
  // The frame and arrow sprites are read from the HUD here, so they must be set before the
  // interface is built. The draw frame is only the starting picture.
  hud.rankContainerImage = &Picture(rank, engine::Color::white(), hud.rankContainerDraw);
  hud.endGameWinOrLose = &TextAt(rank, "Outcome", "", 46, colors::kPaper, kCentre, {380, 70}, {0, 2});
  hud.endGameNote = &TextAt(card, "Note", "", 20, colors::kAccent, {0.5f, 1}, {400, 26}, {0, -134});
  TextAt(card, "RatingCaption", T("duelRating"), 20, colors::kMuted, {0.5f, 1}, {400, 28}, {0, -160});
  hud.endGameRating = &TextAt(card, "Rating", "", 54, colors::kPaper, {0.5f, 1}, {240, 64}, {-10, -190});
  GameObject& arrow = Node(card, "Arrow");
  Pin(arrow, {0.5f, 1}, {40, 40}, {130, -202});
  hud.rankArrowImage = &Picture(arrow, engine::Color::white(), hud.arrowWin);
  // Hidden from the start; the win sprite is just its first value.
  arrow.SetActive(false);
  GameObject& jadeRow = Panel(card, "Jades", {0.5f, 1}, {380, 60}, {0, -270}, kButtonSprite, colors::kButton);
  TextAt(jadeRow, "Caption", T("duelJades"), 20, colors::kMuted, {0, 0.5f}, {120, 44}, {18, 2}, Align::Left);
  // Own jades, then the opponent's, each under whose they are.
  TextAt(jadeRow, "OwnCaption", T("duelYou"), 13, colors::kMuted, kCentre, {110, 18}, {30, 15});
  hud.endGameJade[0] = &TextAt(jadeRow, "Own", "0", 26, colors::kJade, kCentre, {110, 34}, {30, -8});
  TextAt(jadeRow, "OpponentCaption", T("duelOpponent"), 13, colors::kMuted, kCentre, {110, 18}, {130, 15});
  hud.endGameJade[1] = &TextAt(jadeRow, "Opponent", "0", 26, colors::kMuted, kCentre, {110, 34}, {130, -8});
  GameObject& souls = Panel(card, "Souls", {0.5f, 1}, {380, 60}, {0, -340}, kButtonSprite, colors::kButton);
  TextAt(souls, "Caption", T("soulsCaption"), 20, colors::kMuted, {0, 0.5f}, {150, 44}, {18, 2}, Align::Left);
  hud.soulsCollectedText = &TextAt(souls, "Value", "+0", 30, colors::kSoul, {1, 0.5f}, {180, 48}, {-18, 2}, Align::Right);
}

GameObject& Offer(GameObject& popup, const char* name, const std::string& text, const char* buttonName,
                  const std::string& caption, std::function<void()> onClick) {
  constexpr engine::Color kWarm{colors::kAccent.r, colors::kAccent.g, colors::kAccent.b, 0.22f};
  // Both offers use this same spot, so at most one should be active at a time. The panel spans y
  // from -192 to -108, just above the row of keys, whose top is at -202.
  GameObject& panel = Panel(popup, name, kCentre, {400, 84}, {0, -150}, kBannerSprite, kWarm);
  TextAt(panel, "Text", text, 18, colors::kPaper, {0, 0.5f}, {240, 76}, {16, 0}, Align::Left);
  MakeButton(panel, buttonName, caption, Style::Primary, {1, 0.5f}, {130, 62}, {-12, 0}, std::move(onClick), kKeySprite, 19);
  // Starts inactive; the caller keeps the returned panel in the HUD, which can then switch it on.
  panel.SetActive(false);
  return panel;
}

void ResultButtons(GameObject& popup, DuelHud& hud) {
  hud.videoPanel = &Offer(popup, "VideoPanel", T("doubleSouls"), "DoubleSoulButton", "\u00D72 " + T("souls"),
                          Bound<DuelHud>(hud, [](DuelHud& h) { h.DoubleJadeButton(); }));
  hud.offerWallPanel = &Offer(popup, "OfferWallPanel", T("offerWallPacks"), "OpenPacksButton", T("packs"),
                              Bound<DuelHud>(hud, [](DuelHud& h) { h.PacksButtonClicked(); }));
  // One key of the bottom row: the object's name, the key of its translated caption and the HUD
  // call it makes. The array's order is the order on screen, from left to right.
  struct Entry {
    const char* name;
    const char* key;
    std::function<void(DuelHud&)> f;
  };
  const Entry row[] = {{"MainMenuButton", "mainMenu", [](DuelHud& h) { h.MainMenuClicked(); }},
                       {"ItemsButton", "items", [](DuelHud& h) { h.ItemsButtonClicked(); }},
                       {"PacksButton", "packs", [](DuelHud& h) { h.PacksButtonClicked(); }},
                       {"RankingsButton", "rankings", [](DuelHud& h) { h.RankingsClicked(true); }}};
  constexpr Vec2 kKey{96, 56};
  // Centres four keys at a step of 96 + 6 = 102: x runs -153, -51, 51, 153. A fifth key would need
  // a new factor, here half of the count less one.
  float x = -1.5f * (kKey.x + 6);
  for (const Entry& e : row) {
    // Compares pointers, not text, which works because both sides come from the same array entry.
    // The main menu entry must therefore stay first.
    const bool mainMenu = e.name == row[0].name;
    ui::Button& button = MakeButton(popup, e.name, T(e.key), mainMenu ? Style::Primary : Style::Secondary, kCentre,
                                    kKey, {x, -230}, Bound<DuelHud>(hud, e.f), kKeySprite, 16);
    // The back key leads to the main menu, as on the survival game over.
    if (mainMenu) hud.endgamePopup->backButton = &button;
    x += kKey.x + 6;
  }
}

void BuildResults(GameObject& ui, DuelHud& hud, const FightScene& fight) {
  GameObject& root = Node(ui, "EndGamePopup");
  Fill(root);
  Picture(root, {0.03f, 0.02f, 0.05f, 0.45f});
  // Set before ResultButtons runs, since that function writes the popup's backButton through this
  // pointer.
  hud.endgamePopup = &HiddenPopup(root);
  ResultInfo(root, hud);
  ResultCard(root, hud, fight, 0);
  ResultCard(root, hud, fight, 1);
  ResultButtons(root, hud);
}

}  // namespace

void DuelInterface::Build(DuelHud& hud, const FightScene& fight) {
  GameObject& ui = CanvasRoot("DuelUI", 10);
  BuildScoreBar(ui, hud);
  BuildOverlay(ui, hud);
  BuildResults(ui, hud, fight);
  // Follows the results so that the reward popup lies above them; the loading object and the
  // connection notice come later still, and so lie higher.
  BuildRewardPopup(ui);
  hud.loadingObject = &SurvivalInterface::BuildLoadingObject(ui);
  BuildConnectionNotice(ui);
  BuildAchievementNotice();
}
