/*
 * Builds the leaderboard's two kinds of popup: a player card with a dressed figure beside it, and
 * a list of reward bands for the day or the week. Both builders follow the same path: make the
 * object, switch it off, add the hidden popup component, fill in its fields, switch the object on
 * again and return the popup to the caller. The band lists are drawn from fixed tables in which
 * one index means the same band in limits and rewards.
 */
#include "game/scenes/LeaderboardPopupsTemplate.h"

#include <array>
#include <functional>
#include <string>

#include "game/core/ToolManager.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/ShowcaseFigure.h"
#include "platform/render/Camera.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kCentre{0.5f, 0.5f};

// The reward of each band as the server pays it by default ("type;amount", best band first),
// shown in the band popups. Souls are doubled when credited, as every soul income is.
constexpr std::array<const char*, RewardsListPopup::kBandCount> kDailyRewards{"1;30", "1;15", "3;1", "2;1", "0;500", "0;200"};
constexpr std::array<const char*, RewardsListPopup::kBandCount> kWeeklyRewards{"1;100", "1;50", "5;1", "4;1", "1;10", "0;1000"};
// Upper bound of each band in percent, in step with the rewards: daily index 2 is "≤ 10%" and pays
// "3;1". If kBandCount grows, extend all four tables, since the missing rewards would be null
// pointers, which std::string cannot be built from.
constexpr std::array<int, RewardsListPopup::kBandCount> kDailyLimits{1, 5, 10, 20, 50, 80};
constexpr std::array<int, RewardsListPopup::kBandCount> kWeeklyLimits{1, 5, 15, 30, 50, 80};
// Indexed directly by the reward's type with no range check, so types must stay within 0 to 5: 0
// is souls, 1 jades, and 2 to 5 are Pack0 to Pack3. "3;1" thus shows Pack1.
const char* const kRewardPictures[] = {"Graphics/Rewards/Souls", "Graphics/Rewards/Jades", "Graphics/Packs/Pack0",
                                       "Graphics/Packs/Pack1",   "Graphics/Packs/Pack2",   "Graphics/Packs/Pack3"};

// A caption above a value on the player card.
ui::Label& CardValue(GameObject& card, const char* name, const std::string& caption, float y, engine::Color color) {
  GameObject& cell = Panel(card, name, kCentre, {380, 64}, {0, y}, kButtonSprite, colors::kButton);
  TextAt(cell, "Caption", caption, 20, colors::kMuted, {0, 0.5f}, {160, 48}, {22, 2}, Align::Left);
  return TextAt(cell, "Value", "", 28, color, {1, 0.5f}, {200, 52}, {-22, 2}, Align::Right);
}

// Splits the text at the semicolon and doubles the amount for type 0 only: "0;500" is formatted
// from 1000, "1;30" from 30. Both halves must begin with a number, or stoi and stoll throw.
std::string RewardAmount(const char* reward) {
  const std::string text(reward);
  const int type = std::stoi(text.substr(0, text.find(';')));
  const long long amount = std::stoll(text.substr(text.find(';') + 1));
  return "\u00D7" + ToolManager::SetNumberFormat(type == 0 ? amount * 2 : amount);
}

}  // namespace

LeaderboardPlayerPopup& LeaderboardPopupsTemplate::BuildPlayerCard(GameObject& root, GameObject& content) {
  GameObject& popupObject = Node(root, "PlayerPopup");
  Fill(popupObject);
  Picture(popupObject, {0, 0, 0, 0});  // catches taps beside the cards
  // Off while the parts are attached, and on again only at the end, when the popup's fields have
  // been set. Keep new fields between the two calls.
  popupObject.SetActive(false);
  auto& popup = HiddenPopup<LeaderboardPlayerPopup>(popupObject);
  GameObject& frame = Node(popupObject, "FigureFrame");
  // The frame spans x -410 to -30 and the card -10 to 450, which leaves 20 units between them.
  Pin(frame, kCentre, {380, 560}, {-220, -34});
  GameObject& card = Panel(popupObject, "Card", kCentre, {460, 560}, {220, -34}, kPanelSprite);
  GameObject& display = Node(card, "Row");
  Fill(display);
  // The row component only points at the labels, which are children of the card and not of this
  // object.
  auto& item = display.AddComponent<LeaderboardItem>();
  item.nameText = &TextAt(card, "Name", "", 36, colors::kPaper, {0.5f, 1}, {420, 60}, {0, -34});
  // Field names and captions differ on this card: score drives the large place text, rank the row
  // captioned with the score, multiplier the mastery and duelRanking the rating. Code that fills
  // the item must follow this pairing.
  item.score = &TextAt(card, "Place", "", 64, colors::kStar, {0.5f, 1}, {420, 80}, {0, -100});
  item.rank = &CardValue(card, "Score", T("score"), 64, colors::kPaper);
  item.multiplier = &CardValue(card, "Mastery", T("mastery"), -6, colors::kAccent);
  item.duelRanking = &CardValue(card, "Rating", T("rating"), -76, colors::kPaper);
  popup.lbItem = &item;
  const ShowcaseFigure::Parts figure = ShowcaseFigure::Build("PlayerFigure", frame, render::Camera::main(), colors::kBoard);
  // The parts are references, so the addresses outlive the local struct.
  popup.go = &figure.root;
  popup.dresser = &figure.dresser;
  popup.behind = &content;
  // Watching is offered only for a row whose run the server keeps (Dress shows the button).
  ui::Button& watch = MakeButton(popupObject, "WatchButton", "\u25B6  " + T("watch"), Style::Secondary, kCentre,
                                 {240, 56}, {220, -196}, Bound<LeaderboardPlayerPopup>(popup, [](LeaderboardPlayerPopup& p) {
                                   p.Watch();
                                 }));
  // Off by default, so a row without a kept run shows no button.
  watch.gameObject().SetActive(false);
  popup.watchButton = &watch.gameObject();
  // Lies over the lower end of the figure's frame, which reaches down to -314, and stays off until
  // the popup has something to wait for.
  GameObject& fetching = Panel(popupObject, "Fetching", kCentre, {240, 56}, {-220, -270}, kButtonSprite, colors::kBoard);
  TextAt(fetching, "Text", T("loading") + "\u2026", 24, colors::kPaper, kCentre, {220, 48});
  fetching.SetActive(false);
  popup.loading = &fetching;
  // Sits 8 units under the watch button, whose lower edge is at -224, and still within the card,
  // which ends at -314.
  MakeButton(popupObject, "CloseButton", T("close"), Style::Primary, kCentre, {240, 60}, {220, -262},
             Bound<LeaderboardPlayerPopup>(popup, [](LeaderboardPlayerPopup& p) { p.Close(); }));
  popupObject.SetActive(true);
  return popup;
}

RewardsListPopup& LeaderboardPopupsTemplate::BuildBands(GameObject& root, bool daily) {
  const char* name = daily ? "DailyRewardsPopup" : "WeeklyRewardsPopup";
  const char* period = daily ? "daily" : "weekly";
  // Both choices have the same array type, so this binds to the table itself without copying it.
  const auto& limits = daily ? kDailyLimits : kWeeklyLimits;
  const auto& rewards = daily ? kDailyRewards : kWeeklyRewards;
  GameObject& popupObject = Node(root, name);
  Fill(popupObject);
  Picture(popupObject, colors::kDim);
  popupObject.SetActive(false);
  auto& popup = HiddenPopup<RewardsListPopup>(popupObject);
  GameObject& board = Board(popupObject, "Board", {560, 620});
  TextAt(board, "Title", T(period) + " " + T("rewards"), 38, colors::kStar, {0.5f, 1}, {500, 56}, {0, -26});
  for (int band = 0; band < RewardsListPopup::kBandCount; ++band) {
    // Rows hang from the board's top, 64 apart and 56 high: band 0 at -90, band 5 at -410. The
    // last one ends at -466, just above the percentage line at -478, so a seventh band would need
    // a taller board.
    GameObject& cell = Panel(board, "Band" + std::to_string(band), {0.5f, 1}, {460, 56}, {0, -90 - band * 64.f},
                             kButtonSprite, colors::kButton);
    TextAt(cell, "Limit", "\u2264 " + std::to_string(limits[static_cast<size_t>(band)]) + "%", 26, colors::kPaper,
           {0, 0.5f}, {170, 50}, {28, 2}, Align::Left);
    const std::string reward = rewards[static_cast<size_t>(band)];
    // The type is needed here for the picture, while RewardAmount parses the same text again for
    // the number. Daily band 3, "2;1", gives Pack0 and the amount 1.
    const int type = std::stoi(reward.substr(0, reward.find(';')));
    GameObject& picture = Node(cell, "Picture");
    Pin(picture, {1, 0.5f}, {48, 48}, {-150, 2});
    Picture(picture, engine::Color::white(), kRewardPictures[type]).preserveAspect = true;
    TextAt(cell, "Amount", RewardAmount(rewards[static_cast<size_t>(band)]), 26, colors::kStar, {1, 0.5f}, {120, 50},
           {-24, 2}, Align::Right);
    // Added in band order, so an index in itemsList is also the index in the limit and reward
    // tables.
    popup.itemsList.emplace_back(&cell);
  }
  // Empty at build; the popup holds the pointer so the player's own standing can be filled in
  // later.
  popup.yourPercantageText = &TextAt(board, "YourPercentage", "", 24, colors::kPaper, {0.5f, 1}, {500, 40}, {0, -478});
  MakeButton(popupObject, "CloseButton", T("close"), Style::Primary, kCentre, {220, 60}, {0, -250},
             Bound<RewardsListPopup>(popup, [](RewardsListPopup& p) { p.Close(); }));
  popupObject.SetActive(true);
  return popup;
}

