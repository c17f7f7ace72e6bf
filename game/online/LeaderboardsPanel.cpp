/*
 * Fetches one of four leaderboards and lays it out on rows that already exist under the grid.
 * Initialize gathers those rows and sends the first request; a toggle flips its flag, asks again
 * and redoes the texts. The answer comes back through OnLoadComplete, which fills, numbers and
 * highlights rows and moves the grid. Own-row placement, scrolling and the choice of rows in view
 * all measure from yRef, the grid's starting height, so it must be set before them.
 */
#include "game/online/LeaderboardsPanel.h"

#include <algorithm>
#include <cmath>

#include "game/core/CurrencyTools.h"
#include "game/core/SceneLoader.h"
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "game/online/Wobble.h"
#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiRect.h"

namespace {

using Entries = std::vector<LeaderboardsPanel::LeaderboardData>;

std::string Tr(const char* key) { return Translator::TranslateText(key); }

void Put(const engine::Ref<ui::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// A row out of view lets the pointer through and draws nothing, but stays an active row.
void SetInView(LeaderboardItem& row, bool inView) {
  auto* group = row.gameObject().GetComponent<ui::CanvasGroup>();
  if (!group) group = &row.gameObject().AddComponent<ui::CanvasGroup>();
  if ((group->alpha() > 0) == inView) return;
  group->SetAlpha(inView ? 1 : 0);
  group->SetBlocksRaycasts(inView);
  group->SetInteractable(inView);
}

}  // namespace

// The toggle keys name the list a button leads to, not the one on screen: the daily list is titled
// daily and normal, with duel and overall on its buttons.
LeaderboardsPanel::ListTexts LeaderboardsPanel::TextsOf(bool normal, bool overall) {
  if (normal) return overall ? ListTexts{"overall", "normal", "duel", "daily"} : ListTexts{"daily", "normal", "duel", "overall"};
  return overall ? ListTexts{"overall", "duel", "normal", "weekly"} : ListTexts{"weekly", "duel", "normal", "overall"};
}

void LeaderboardsPanel::Start() { Initialize(); }

void LeaderboardsPanel::Initialize() {
  leaderboardItems.clear();
  if (engine::GameObject* grid = gridObject.get()) {
    for (engine::Transform* child : grid->transform().children()) {
      if (static_cast<int>(leaderboardItems.size()) >= kMaxRows) break;
      if (auto* item = child->gameObject().GetComponent<LeaderboardItem>()) leaderboardItems.emplace_back(item);
    }
  }
  Request();
  SetTexts();
  // Taken while the grid is still unscrolled; a later Initialize keeps a yRef that is already set,
  // since the grid may have moved by then.
  if (yRef == 0) yRef = GridY();
  SetResetText();
  ShowRowsInView();
}

void LeaderboardsPanel::ToggleType() {
  isNormal = !isNormal;
  Request();
  SetTexts();
  SetResetText();
}

void LeaderboardsPanel::ToggleType2() {
  isOverall = !isOverall;
  Request();
  SetTexts();
  SetResetText();
}

void LeaderboardsPanel::Request() {
  engine::SetActive(loadingObject, true);
  // The callback captures its request's number. After two quick toggles requests 2 and 3 are both
  // on their way and latestRequest_ is 3, so the answer to 2 is dropped even if it arrives last.
  const std::uint64_t request = ++latestRequest_;
  HttpManager* http = HttpManager::instance.get();
  if (!http) {
    engine::Debug::LogWarning("LeaderboardsPanel: no game server client; the list is not fetched");
    return;
  }
  engine::Ref<LeaderboardsPanel> self(this);
  http->GetLeaderboardsData(isNormal, isOverall, [self, request](const std::string& body) {
    LeaderboardsPanel* panel = self.get();
    if (!panel) return;  // the screen has gone
    if (request != panel->latestRequest_) {
      engine::Debug::Log("LeaderboardsPanel: an answer to an earlier list arrived late and is dropped");
      return;
    }
    panel->OnLoadComplete(body);
  });
}

void LeaderboardsPanel::SetTexts() {
  const ListTexts texts = TextsOf(isNormal, isOverall);
  Put(typeButtonText, Tr(texts.toggle));
  Put(typeButtonText2, Tr(texts.toggle2));
  Put(titleText, Tr(texts.period) + " " + Tr(texts.mode));
}

void LeaderboardsPanel::SetResetText() {
  if (isOverall) {
    engine::SetActive(rewardButton, false);
    Put(textTimeLeft, "");
    return;
  }
  engine::SetActive(rewardButton, true);
  if (isNormal) Put(textTimeLeft, Tr("dailyReset") + "\n07:00 UTC");
  else Put(textTimeLeft, Tr("weeklyReset") + "\n" + Tr("sunday") + " 07:00 UTC");
}

float LeaderboardsPanel::GridY() const {
  const engine::GameObject* grid = gridObject.get();
  const auto* rect = grid ? grid->GetComponent<ui::UiRect>() : nullptr;
  return rect ? rect->anchoredPosition.y : 0;
}

void LeaderboardsPanel::SetGridY(float y) {
  engine::GameObject* grid = gridObject.get();
  if (!grid) return;
  auto* rect = grid->GetComponent<ui::UiRect>();
  if (!rect) rect = &grid->AddComponent<ui::UiRect>();
  rect->anchoredPosition.y = y;
}

// Reads the whole answer before it touches a row, so a malformed one changes nothing on the list.
// A first pass fills rows and looks for the player, and a second writes the places, because the
// number of the top row depends on where the player was found.
void LeaderboardsPanel::OnLoadComplete(const std::string& data) {
  Entries entries;
  std::string error;
  json::Warnings warnings;
  if (!json::ReadRecord(data, entries, &error, &warnings) || !warnings.empty()) {
    engine::Debug::LogWarning("LeaderboardsPanel: the list answer is not a list of entries (" +
                              (error.empty() ? warnings.front() : error) + "); the rows stay as they were");
    return;
  }
  long long first = 1;
  playerItem = nullptr;  // a list without the player highlights nobody
  bool ownFound = false;
  const int count = std::min<int>(static_cast<int>(entries.size()), static_cast<int>(leaderboardItems.size()));
  for (int i = 0; i < static_cast<int>(leaderboardItems.size()); ++i) {
    LeaderboardItem* row = leaderboardItems[static_cast<size_t>(i)].get();
    if (!row) continue;
    if (i >= count) {
      row->gameObject().SetActive(false);
      continue;
    }
    const LeaderboardData& entry = entries[static_cast<size_t>(i)];
    FillRow(*row, entry);
    if (SetupManager::socialId && entry.playerId == *SetupManager::socialId) {
      // The place of the top row, counted back from the player's: ranked 57th at index 4, the list
      // starts at 53, and the second pass gives index 4 its 57th again.
      first = entry.ranking - i;
      ownFound = true;
      TakeOwnRow(*row, entry, i);
    }
  }
  // Without the player the list starts at its top.
  if (!ownFound) SetGridY(yRef);
  if (!ownFound) Put(ownPlaceText, "\u2013");
  for (int i = 0; i < count; ++i) {
    LeaderboardItem* row = leaderboardItems[static_cast<size_t>(i)].get();
    if (!row) continue;
    Put(row->score, CurrencyTools::Ordinal(static_cast<int>(first + i)));
    Wobble::Rest(engine::Ref<engine::GameObject>(&row->gameObject()));
  }
  engine::SetActive(loadingObject, false);
  engine::SetActive(emptyNote, count == 0);
  ShowRowsInView();
}

// Rows are reused from list to list, so this also undoes the own-row colours of the last answer;
// TakeOwnRow must therefore come after it. The place stays blank until OnLoadComplete numbers the
// rows.
void LeaderboardsPanel::FillRow(LeaderboardItem& row, const LeaderboardData& entry) {
  row.Initialize(entry.playerName, entry.dailyHighScore, "");
  Put(row.multiplier, entry.multiplier);
  Put(row.duelRanking, entry.rating);
  row.gameObject().SetActive(true);
  row.dressString = entry.itemsList;
  row.run = entry.run;
  row.SetColors(rowColor, rowTextColor);
}

void LeaderboardsPanel::TakeOwnRow(LeaderboardItem& row, const LeaderboardData& entry, int i) {
  playerItem = &row.gameObject();
  Put(ownPlaceText, CurrencyTools::Ordinal(static_cast<int>(entry.ranking)));
  row.SetColors(ownRowColor, ownRowTextColor);
  // Integer division finds the player's step, and one step less puts it in the middle of the three
  // in view. Index 13 is in step 4, so the grid goes to yRef + 804 and rows 9 to 17 show; indexes
  // 0 to 2 give yRef - 268, with an empty step above.
  SetGridY(yRef + (static_cast<float>(i / kRowsPerStep) * kStep - kStep));
  if (isOverall) return;
  RewardsListPopup* bands = (isNormal ? dailyRewards : weeklyRewards).get();
  if (bands) bands->SetPercentage(entry.totalCount, entry.ranking, isNormal || entry.playedDuelThisWeek == 1, isNormal);
}

void LeaderboardsPanel::ShowRewardsList() {
  if (isOverall) return;
  if (RewardsListPopup* bands = (isNormal ? dailyRewards : weeklyRewards).get()) bands->Open();
}

void LeaderboardsPanel::BackButtonPresssed() { SceneLoader::Load(0); }

int LeaderboardsPanel::ShownRows() const {
  int n = 0;
  for (const auto& row : leaderboardItems) n += row && row->gameObject().activeSelf();
  return n;
}

void LeaderboardsPanel::Scroll(int steps) {
  // With 20 rows the last step is 19 / 3 = 6, and the grid stops at yRef + 5 * 268, where step 6
  // is in the middle. With no rows, -1 / 3 is 0 in C++, so the limits stay in order for clamp.
  const int lastStep = std::max(0, (ShownRows() - 1) / kRowsPerStep);
  // The player's step sits in the middle of the view: the first step may go one below the top.
  const float lowest = yRef - kStep;
  const float highest = yRef + static_cast<float>(std::max(0, lastStep - 1)) * kStep;
  SetGridY(std::clamp(GridY() + static_cast<float>(steps) * kStep, lowest, std::max(lowest, highest)));
  ShowRowsInView();
}

void LeaderboardsPanel::ShowRowsInView() {
  // The grid at yRef shows steps 0 to kVisibleSteps - 1; each step up shows the next.
  const float offset = (GridY() - yRef) / kStep * kRowsPerStep;
  // Rounded, since a float quotient just under a whole row would otherwise be cut to the row
  // before. The result is -3 when the grid is one step below yRef, which leaves rows 0 to 5 in
  // view.
  const int top = static_cast<int>(std::lround(offset));
  for (int i = 0; i < static_cast<int>(leaderboardItems.size()); ++i) {
    if (LeaderboardItem* row = leaderboardItems[static_cast<size_t>(i)].get())
      SetInView(*row, i >= top && i < top + kVisibleSteps * kRowsPerStep);
  }
}

void LeaderboardsPanel::Update() {
  Put(dots, ToolManager::GetLoadingDots());
  Wobble::Apply(playerItem);
}
