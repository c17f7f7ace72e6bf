/*
 * Builds the leaderboards screen in code: a canvas with a LeaderboardsPanel, a top bar, a
 * scrollable board of rows, and a side column with the player's own place, rewards and last run.
 * The builders create objects under the parent they are given and store the labels and objects the
 * panel works with in its fields, so the panel is added before them. Presses go back to the panel
 * or to a row's item through Bound, which does nothing once its target is gone. The whole canvas
 * stays inactive until everything is in place.
 */
#include <string>

#include "game/core/AudioManager.h"
#include "game/core/LoadingObject.h"
#include "game/online/LeaderboardPlayerPopup.h"
#include "game/online/LeaderboardsPanel.h"
#include "game/online/RewardsListPopup.h"
#include "game/online/RunStatusLabel.h"
#include "game/scenes/ConnectionNoticeTemplate.h"
#include "game/scenes/LeaderboardPopupsTemplate.h"
#include "game/scenes/MenuBackdrop.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kMargin = 24;
// The list board on the left, the reset and reward column on the right (1280 x 720 layout).
constexpr Vec2 kListSize{860, 572};
// The centre of the board, since BuildList moves its pivot there: 24 + 860 / 2 = 454, so it spans
// 24 to 884. The side board spans 908 to 1256 of the 1280, which leaves the same 24 between the
// two as at the edges.
constexpr Vec2 kListAt{kMargin + kListSize.x / 2, -34};  // from the left edge
constexpr Vec2 kSideSize{348, 572};
constexpr Vec2 kSideAt{-kMargin - kSideSize.x / 2, -34};  // from the right edge
// Rows are laid out in the grid's own units, three to a step of 268; the view of three steps
// is scaled to fit the board.
constexpr float kRowStep = LeaderboardsPanel::kStep / LeaderboardsPanel::kRowsPerStep;
constexpr float kGridWidth = 1290;
// Three steps of 268 make 804 grid units, which the scale of 0.6 brings to about 482 canvas units.
// Hung 56 below the board's top, the view ends at about 538, inside the board's 572; showing more
// steps needs a smaller scale.
constexpr float kViewHeight = LeaderboardsPanel::kStep * LeaderboardsPanel::kVisibleSteps;
constexpr float kViewScale = 0.6f;
// The view is 1290 * 0.6 = 774 wide, so on the 860 wide board it ends at 430 - 28 + 387 = 789,
// while the scroll buttons begin at 860 - 14 - 44 = 802.
constexpr float kViewX = -28;  // clear of the scroll buttons on the right

// Returns the label of the first direct child that has one, or null when there is none. It is
// needed because MakeButton returns the button and not its caption.
ui::Label* CaptionOf(ui::Button& button) {
  for (engine::Transform* child : button.gameObject().transform().children()) {
    if (auto* label = child->gameObject().GetComponent<ui::Label>()) return label;
  }
  return nullptr;
}

// The labels of one row (or of the player card's display row), placed along `width` units.
struct RowLayout {
  float height, font;
};

// Where each column sits along a row, as fractions of its width: start and width.
struct Column {
  float x, w;
};
// The header uses these fractions too, so its captions follow when a column moves. Columns must
// not overlap or pass 1: the name ends at 0.54, just before the score at 0.55, and the rating ends
// at 0.98.
constexpr Column kPlaceColumn{0.02f, 0.11f}, kNameColumn{0.14f, 0.40f}, kScoreColumn{0.55f, 0.18f},
    kMasteryColumn{0.75f, 0.10f}, kRatingColumn{0.87f, 0.11f};

// Creates the five labels empty and gives the item a pointer to each. The fields do not follow the
// labels' names: `score` holds the label in the place column and `rank` the one in the score
// column.
void RowLabels(GameObject& row, LeaderboardItem& item, float width, RowLayout l) {
  // Labels are pinned at the row's centre, so the offset is the column's middle measured from
  // there. On a row 1270 wide the place column gives (0.02 + 0.055 - 0.5) * 1270 = -539.75 with a
  // box 139.7 wide, whose left edge is then 25.4 from the row's left, 0.02 of its width.
  auto at = [&](const char* name, Column c, Align align, float size) {
    return &TextAt(row, name, "", size, colors::kPaper, kCentre, {c.w * width, l.height},
                   {(c.x + c.w / 2 - 0.5f) * width, 2}, align);
  };
  item.score = at("Place", kPlaceColumn, Align::Left, l.font * 1.1f);
  item.nameText = at("Name", kNameColumn, Align::Left, l.font);
  item.rank = at("Score", kScoreColumn, Align::Right, l.font * 1.1f);
  item.multiplier = at("Mastery", kMasteryColumn, Align::Right, l.font);
  item.duelRanking = at("Rating", kRatingColumn, Align::Right, l.font);
}

void BuildRows(GameObject& grid, LeaderboardPlayerPopup& popup) {
  for (int i = 0; i < LeaderboardsPanel::kMaxRows; ++i) {
    GameObject& row = Node(grid, "Row" + std::to_string(i));
    // A row is 10 shorter than its step and starts 5 into it, which leaves 10 between neighbours:
    // row 0 hangs at -5 and row 1 at about -94.3.
    Pin(row, {0.5f, 1}, {kGridWidth - 20, kRowStep - 10}, {0, -i * kRowStep - 5});
    auto& item = row.AddComponent<LeaderboardItem>();
    item.background = &Picture(row, colors::kButton);
    RowLabels(row, item, kGridWidth - 20, {kRowStep - 10, 40});
    item.pop = &popup;
    auto& press = row.AddComponent<ui::Button>();
    press.AddListener([] {
      if (AudioManager* audio = AudioManager::instance.get()) audio->playButtonSound();
    });
    // The type is named because the compiler cannot deduce it from a lambda where a std::function
    // is expected.
    press.AddListener(Bound<LeaderboardItem>(item, [](LeaderboardItem& r) { r.OnClickedFromLB(); }));
    row.SetActive(false);  // shown as answers fill it
  }
}

// The column captions above the rows, in canvas units.
void BuildHeader(GameObject& board) {
  GameObject& header = Node(board, "Header");
  // The header lies outside the scaled view, so the scale is applied to the row width here: 1270 *
  // 0.6 = 762. With the same shift kViewX, the captions stand over their columns.
  const float width = (kGridWidth - 20) * kViewScale;
  Pin(header, {0.5f, 1}, {width, 40}, {kViewX, -14});
  auto caption = [&](const char* name, const std::string& text, Column c, Align align) {
    // The box is 20 wider than its column around the same middle, so a left-aligned caption starts
    // 10 before the column and a right-aligned one ends 10 after it.
    TextAt(header, name, text, 19, colors::kMuted, kCentre, {c.w * width + 20, 36}, {(c.x + c.w / 2 - 0.5f) * width, 0},
           align);
  };
  caption("Place", "#", kPlaceColumn, Align::Left);
  caption("Score", T("score"), kScoreColumn, Align::Right);
  caption("Mastery", T("mastery"), kMasteryColumn, Align::Right);
  caption("Rating", T("rating"), kRatingColumn, Align::Right);
}

GameObject& BuildList(GameObject& content, LeaderboardsPanel& panel, LeaderboardPlayerPopup& popup) {
  GameObject& board = Panel(content, "ListBoard", {0, 0.5f}, kListSize, kListAt, kPanelSprite);
  // Panel leaves the pivot on the parent's left edge, but kListAt is measured to the board's
  // centre; without this the board would start at 454 instead of 24.
  board.GetComponent<ui::UiRect>()->pivot = kCentre;
  BuildHeader(board);
  GameObject& view = Node(board, "View");
  Pin(view, {0.5f, 1}, {kGridWidth, kViewHeight}, {kViewX, -56});
  view.transform().SetLocalScale({kViewScale, kViewScale, 1});
  GameObject& grid = Node(view, "Grid");
  Pin(grid, {0.5f, 1}, {kGridWidth, kRowStep * LeaderboardsPanel::kMaxRows});
  grid.GetComponent<ui::UiRect>()->pivot = {0.5f, 1};
  BuildRows(grid, popup);
  panel.gridObject = &grid;
  MakeButton(board, "ScrollUpButton", "\u25B2", Style::Round, {1, 1}, {44, 44}, {-14, -64},
             Bound<LeaderboardsPanel>(panel, [](LeaderboardsPanel& p) { p.Scroll(-1); }));
  MakeButton(board, "ScrollDownButton", "\u25BC", Style::Round, {1, 0}, {44, 44}, {-14, 18},
             Bound<LeaderboardsPanel>(panel, [](LeaderboardsPanel& p) { p.Scroll(1); }));
  ui::Label& empty = TextAt(board, "EmptyNote", T("emptyList"), 28, colors::kMuted, kCentre, {700, 60}, {0, 0});
  empty.gameObject().SetActive(false);
  panel.emptyNote = &empty.gameObject();
  // The indicator while a list is fetched; it gives up by itself after 10 s.
  GameObject& loading = Panel(board, "Loading", kCentre, {360, 72}, {0, 0}, kButtonSprite, colors::kBoard);
  TextAt(loading, "Text", T("loading"), 28, colors::kPaper, kCentre, {200, 60}, {-20, 2}, Align::Right);
  // The word's box ends at 80 and this one starts at 82, so dots added here grow to the right and
  // the word stays still.
  panel.dots = &TextAt(loading, "Dots", "", 28, colors::kAccent, kCentre, {60, 60}, {112, 2}, Align::Left);
  loading.AddComponent<LoadingObject>();
  loading.SetActive(false);
  panel.loadingObject = &loading;
  return board;
}

void BuildSide(GameObject& content, LeaderboardsPanel& panel) {
  GameObject& side = Panel(content, "SideBoard", {1, 0.5f}, kSideSize, kSideAt, kPanelSprite);
  // As with the list board, the position is that of the centre: -24 - 174 = -198 from the right
  // edge.
  side.GetComponent<ui::UiRect>()->pivot = kCentre;
  TextAt(side, "Medal", "\u2605", 72, colors::kStar, {0.5f, 1}, {200, 90}, {0, -30});
  TextAt(side, "PlaceCaption", T("yourPlace"), 24, colors::kMuted, {0.5f, 1}, {300, 36}, {0, -124});
  panel.ownPlaceText = &TextAt(side, "Place", "\u2013", 60, colors::kPaper, {0.5f, 1}, {300, 76}, {0, -160});
  panel.textTimeLeft = &TextAt(side, "TimeLeft", "", 24, colors::kMuted, kCentre, {300, 90}, {0, -48});
  ui::Button& rewards = MakeButton(side, "RewardButton", T("rewards"), Style::Primary, {0.5f, 0}, {260, 70}, {0, 40},
                                   Bound<LeaderboardsPanel>(panel, [](LeaderboardsPanel& p) { p.ShowRewardsList(); }));
  panel.rewardButton = &rewards.gameObject();
  // The player's last posted run, as the server's check of it stands.
  ui::Label& caption = TextAt(side, "LastRunCaption", T("lastRun"), 20, colors::kMuted, {0.5f, 0}, {300, 30}, {0, 162});
  auto& status = side.AddComponent<RunStatusLabel>();
  status.label = &TextAt(side, "LastRun", "", 22, colors::kAccent, {0.5f, 0}, {320, 50}, {0, 126});
  status.caption = &caption.gameObject();
}

void BuildTopBar(GameObject& root, LeaderboardsPanel& panel) {
  MakeButton(root, "BackButton", "\u25C0", Style::Round, {0, 1}, {60, 60}, {kMargin, -kMargin},
             Bound<LeaderboardsPanel>(panel, [](LeaderboardsPanel& p) { p.BackButtonPresssed(); }));
  // Starts 20 past the back button, which ends at 24 + 60 = 84, and reaches 624, short of the
  // toggles.
  ui::Label& title = TextAt(root, "Title", "", 46, colors::kInk, {0, 1}, {520, 64}, {kMargin + 80, -22});
  title.SetAlignment(Align::Left, ui::Label::VerticalAlign::Middle);
  panel.titleText = &title;
  // Counted from the right: 76 units inside the margin stay free in the corner, then comes this
  // button. The other toggle lies 204 further in, its width of 190 and a gap of 14.
  ui::Button& toggle2 = MakeButton(root, "TypeButton2", "", Style::Secondary, {1, 1}, {190, 60}, {-kMargin - 76, -kMargin},
                                   Bound<LeaderboardsPanel>(panel, [](LeaderboardsPanel& p) { p.ToggleType2(); }), kKeySprite, 24);
  ui::Button& toggle = MakeButton(root, "TypeButton", "", Style::Secondary, {1, 1}, {190, 60}, {-kMargin - 76 - 204, -kMargin},
                                  Bound<LeaderboardsPanel>(panel, [](LeaderboardsPanel& p) { p.ToggleType(); }), kKeySprite, 24);
  panel.typeButtonText = CaptionOf(toggle);
  panel.typeButtonText2 = CaptionOf(toggle2);
}

}  // namespace

void SceneBuilders::Leaderboards() {
  SharedServices::Add();
  MenuBackdrop::Build();
  GameObject& root = CanvasRoot("Leaderboards", 0);
  root.SetActive(false);  // the panel's fields are set before it starts
  auto& panel = root.AddComponent<LeaderboardsPanel>();
  BuildTopBar(root, panel);
  GameObject& content = Node(root, "Content");
  Fill(content);
  // Built before the list because each row keeps a pointer to it. `content` holds both boards but
  // not the top bar, so the bar stays while the card is open.
  LeaderboardPlayerPopup& popup = LeaderboardPopupsTemplate::BuildPlayerCard(root, content);
  BuildList(content, panel, popup);
  BuildSide(content, panel);
  panel.dailyRewards = &LeaderboardPopupsTemplate::BuildBands(root, true);
  panel.weeklyRewards = &LeaderboardPopupsTemplate::BuildBands(root, false);
  ShellScene::AddSettings(root);
  BuildConnectionNotice(root);  // a run that cannot be watched says why here
  root.SetActive(true);
}
