/*
 * Collects a snapshot of the running game into one JSON object. Write asks the static settings
 * first, then each manager or screen that may exist, and a helper turns each into its own section.
 * A section whose object is missing is mostly left out, while a missing text inside a section
 * becomes an empty JSON value. The keys are separate from the field names and do not always match
 * them.
 */
#include "game/scenes/GameDump.h"

#include "game/combat/FightDump.h"
#include "game/data/EconomyManager.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "game/modes/SurvivalManager.h"
#include "game/scenes/DuelDump.h"
#include "game/scenes/WatchDump.h"
#include "game/ui/ItemsPanel.h"
#include "game/ui/PacksPanel.h"
#include "game/online/LeaderboardPlayerPopup.h"
#include "game/online/LeaderboardsPanel.h"
#include "game/online/VantorManager.h"
#include "game/ui/PopUp.h"
#include "game/ui/SaveProblemNotice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

using SM = SetupManager;

// An unset text gives an empty JSON value, not an empty string, so it can be told from a text that
// is set but blank.
json::Value OptionalText(const std::optional<std::string>& text) { return text ? json::Value(*text) : json::Value(); }

// Reads only static fields of SetupManager, so this section needs no object in the scene.
json::Value State() {
  json::Value s = json::Value::MakeObject();
  s.Set("rating", SM::rating);
  s.Set("mastery", SM::mastery);
  s.Set("socialId", OptionalText(SM::socialId));
  s.Set("playerName", SM::playerName);
  s.Set("tutorial1Played", SM::tutorial1Played);
  s.Set("tutorial2Played", SM::tutorial2Played);
  s.Set("tutorial3Played", SM::tutorial3Played);
  s.Set("tutorial2ReplayState", SM::tutorial2ReplayState);
  s.Set("tutorial3ReplayState", SM::tutorial3ReplayState);
  s.Set("backgroundId", SM::backgroundId);
  s.Set("tempHighScore", SM::tempHighScore);
  s.Set("dailyHighScore", SM::dailyHighScore);
  s.Set("reviewState", SM::reviewState);
  s.Set("reviewShowCount", SM::reviewShowCount);
  s.Set("duelWinCount", SM::duelWinCount);
  s.Set("consecutiveDuelWins", SM::consecutiveDuelWins);
  s.Set("consecutiveDuelLosses", SM::consecutiveDuelLosses);
  s.Set("doubledSoulAmount", SM::doubledSoulAmount);
  s.Set("isBloodRed", SM::isBloodRed);
  s.Set("isRangeMarkersOn", SM::isRangeMarkersOn);
  s.Set("isColorBlindMode", SM::isColorBlindMode);
  s.Set("isReducedFlash", SM::isReducedFlash);
  s.Set("isFullScreen", SM::isFullScreen);
  s.Set("dailyRewardString", OptionalText(SM::dailyRewardString));
  s.Set("weeklyRewardString", OptionalText(SM::weeklyRewardString));
  return s;
}

// The wallet as held in memory, or as saved when no scene has asked for it yet.
json::Value Wallet() {
  json::Value w = json::Value::MakeObject();
  // Null when no wallet is in memory. Both balances then come from the protected save, with 0 for
  // one that was never saved.
  const EconomyManager* wallet = EconomyManager::Existing();
  w.Set("souls", wallet ? wallet->souls : prefs::ProtectedPrefs::GetInt(savekeys::kSouls, 0));
  w.Set("jades", wallet ? wallet->jades : prefs::ProtectedPrefs::GetInt(savekeys::kJades, 0));
  return w;
}

// Writes the player's progress from the configuration. Items are keyed by id in one flat object
// across all categories, so ids must not repeat between categories. The other lists go by position
// and follow the configuration's order.
void Progress(json::Value& dump, const SM::ConfigRoot& data) {
  json::Value items = json::Value::MakeObject();
  json::Value equipped = json::Value::MakeArray();
  for (const auto& cat : data.itemCategories) {
    for (const auto& item : cat.items) {
      json::Value entry = json::Value::MakeObject();
      entry.Set("purchaseState", item.purchaseState);
      entry.Set("level", item.level);
      items.Set(item.id, std::move(entry));
    }
    // One id per category, at the category's own index.
    equipped.Push(cat.equippedItemId);
  }
  json::Value packs = json::Value::MakeArray();
  for (const auto& p : data.packs) packs.Push(p.amount);
  json::Value stones = json::Value::MakeArray();
  for (const auto& p : data.packItems) stones.Push(p.amount);
  json::Value achievements = json::Value::MakeArray();
  for (const auto& cat : data.achievementCategories) {
    // One list per category: achievements[2][0] is the first achievement of the third category.
    json::Value list = json::Value::MakeArray();
    for (const auto& a : cat.achievements) list.Push(a.achieved);
    achievements.Push(std::move(list));
  }
  dump.Set("items", std::move(items));
  dump.Set("equipped", std::move(equipped));
  dump.Set("packs", std::move(packs));
  dump.Set("stones", std::move(stones));
  dump.Set("achievements", std::move(achievements));
}

// The object names of the open popups, in the order the scene holds them.
json::Value OpenPopups() {
  json::Value names = json::Value::MakeArray();
  for (engine::GameObject* root : engine::Engine::RootObjects()) {
    // The argument true takes in inactive objects too, so isOpen alone decides what is listed. Two
    // open popups of the same name appear twice.
    for (const PopUp* popup : root->GetComponentsInChildren<PopUp>(true)) {
      if (popup->isOpen) names.Push(popup->gameObject().name());
    }
  }
  return names;
}

json::Value Survival(const SurvivalManager& run) {
  json::Value s = json::Value::MakeObject();
  s.Set("score", run.score);
  s.Set("soulsGained", run.soulsGained);
  s.Set("enemyKilled", run.enemyKilled);
  return s;
}

// The items screen's selection and the item it shows.
json::Value ItemsScreen(ItemsPanel& panel) {
  json::Value s = json::Value::MakeObject();
  s.Set("category", panel.currentCategoryId);
  s.Set("tier", panel.currentTier);
  s.Set("position", panel.currentItemId);
  // Null when the selected tier and position hold no item; "shownItem" is then empty.
  const SM::Item* item = panel.Entry(panel.currentTier, panel.currentItemId);
  s.Set("shownItem", item ? json::Value(item->id) : json::Value());
  s.Set("itemName", panel.itemNameText ? json::Value(panel.itemNameText->plainText()) : json::Value());
  int upgradePanel = 0;
  // Panels count from 1 to 4, and 0 means none is shown. The loop does not stop at a match, so the
  // highest wins: with 2 and 4 showing, the result is 4. A panel under a hidden parent does not
  // count.
  for (int n = 1; n < 5; ++n) {
    if (panel.upgradePanels[n] && panel.upgradePanels[n]->activeInHierarchy()) upgradePanel = n;
  }
  s.Set("upgradePanel", upgradePanel);
  json::Value open = json::Value::MakeArray();
  // A tier counts as open when its button's text object is active. A missing button or text gives
  // false instead of being skipped, so positions still match the tiers.
  for (const auto& button : panel.tierButtons) open.Push(button && button->text && button->text->activeSelf());
  s.Set("tiersOpen", std::move(open));
  // These three read the object's own flag, unlike the upgrade panels, so they can be true while a
  // parent is hidden.
  s.Set("buyShown", panel.buyButton && panel.buyButton->activeSelf());
  s.Set("equipShown", panel.equipButton && panel.equipButton->activeSelf());
  s.Set("playShown", panel.playButtons && panel.playButtons->activeSelf());
  return s;
}

// The packs screen's reveal slots: what the last opening shows, slot by slot.
json::Value PacksScreen(const PacksPanel& panel) {
  json::Value s = json::Value::MakeObject();
  s.Set("packOpened", panel.packOpened);
  s.Set("selectedPack", panel.selectedPack);
  json::Value slots = json::Value::MakeArray();
  for (size_t k = 0; k < panel.packItems.size(); ++k) {
    const PackItemObject* slot = panel.packItems[k].get();
    if (!slot || !slot->gameObject().activeSelf()) continue;
    json::Value entry = json::Value::MakeObject();
    // Inactive slots are skipped, so the slot number is stored with each entry: with slots 0 and 2
    // showing, the second entry says 2.
    entry.Set("slot", static_cast<int>(k));
    entry.Set("itemId", slot->itemId);
    entry.Set("amount", slot->amount ? slot->amount->text() : std::string());
    slots.Push(std::move(entry));
  }
  s.Set("revealed", std::move(slots));
  return s;
}

// Tells a missing label, which gives an empty JSON value, from a label with no text, which gives
// "".
json::Value Label(const engine::Ref<ui::Label>& label) { return label ? json::Value(label->text()) : json::Value(); }

// The player card: open or not, its texts and what its figure wears (weapon skin and hat).
json::Value PlayerCard(const LeaderboardPlayerPopup& popup) {
  json::Value c = json::Value::MakeObject();
  c.Set("open", popup.isOpen);
  c.Set("watchOffered", popup.watchButton && popup.watchButton->activeSelf());
  if (const LeaderboardItem* row = popup.lbItem.get()) {
    c.Set("name", Label(row->nameText));
    // The row's field names run the other way: the place is read from its score label and the
    // score from its rank label. Leaderboards below does the same, so the two must change
    // together.
    c.Set("place", Label(row->score));
    c.Set("score", Label(row->rank));
  }
  const Dresser* dresser = popup.dresser.get();
  // The dresser, its animation and the skeleton may each be missing; "skin" and "hat" are then
  // left out. With a skeleton but nothing worn, they are present and empty.
  skeleton::SkeletonAnimation* anim = dresser ? dresser->anim.get() : nullptr;
  if (skeleton::Skeleton* body = anim ? anim->skeleton() : nullptr) {
    c.Set("skin", body->skin() ? json::Value(body->skin()->name) : json::Value());
    const skeleton::Slot* hat = body->FindSlot(Dresser::kHatSlot);
    c.Set("hat", hat && hat->attachment ? json::Value(hat->attachment->name) : json::Value());
  }
  return c;
}

// The list on screen: which one, the grid's position and every shown row.
json::Value Leaderboards(const LeaderboardsPanel& panel) {
  json::Value l = json::Value::MakeObject();
  l.Set("isNormal", panel.isNormal);
  l.Set("isOverall", panel.isOverall);
  l.Set("title", Label(panel.titleText));
  l.Set("loading", panel.loadingObject && panel.loadingObject->activeSelf());
  l.Set("gridY", static_cast<double>(panel.GridY()));
  l.Set("yRef", static_cast<double>(panel.yRef));
  json::Value rows = json::Value::MakeArray();
  // Stays -1 when the player's row is not among those shown. Otherwise it is the index in the
  // panel's own list, which counts hidden rows: with item 0 hidden and the player at item 3, this
  // is 3 while the entry is rows[2].
  int own = -1;
  for (size_t i = 0; i < panel.leaderboardItems.size(); ++i) {
    const LeaderboardItem* row = panel.leaderboardItems[i].get();
    if (!row || !row->gameObject().activeSelf()) continue;
    if (panel.playerItem.get() == &row->gameObject()) own = static_cast<int>(i);
    json::Value r = json::Value::MakeObject();
    r.Set("name", Label(row->nameText));
    r.Set("place", Label(row->score));
    r.Set("score", Label(row->rank));
    r.Set("multiplier", Label(row->multiplier));
    r.Set("rating", Label(row->duelRanking));
    r.Set("itemsList", row->dressString);
    // Present only for rows that carry a run, so a reader must allow for the key being absent.
    if (!row->run.empty()) r.Set("run", row->run);
    rows.Push(std::move(r));
  }
  l.Set("rows", std::move(rows));
  l.Set("playerRow", own);
  // The player card is reached through the first row's pop, even if that row is hidden. Without
  // rows, or without a pop, there is no "playerCard".
  const LeaderboardItem* first = panel.leaderboardItems.empty() ? nullptr : panel.leaderboardItems[0].get();
  if (first && first->pop) l.Set("playerCard", PlayerCard(*first->pop));
  auto bands = [](const engine::Ref<RewardsListPopup>& popup) {
    json::Value b = json::Value::MakeObject();
    // A missing popup gives an empty object, so both reward keys are present in any case.
    if (!popup) return b;
    b.Set("index", popup->index);
    b.Set("percentage", popup->percentage);
    b.Set("text", Label(popup->yourPercantageText));
    return b;
  };
  l.Set("dailyRewards", bands(panel.dailyRewards));
  l.Set("weeklyRewards", bands(panel.weeklyRewards));
  return l;
}

json::Value Promotion(const VantorManager& m) {
  json::Value p = json::Value::MakeObject();
  p.Set("isStarted", m.isStarted);
  p.Set("isStarting", m.isStarting);
  p.Set("isShown", m.isShown);
  p.Set("adShowCount", m.adShowCount);
  p.Set("opacity", static_cast<double>(m.opacity()));
  p.Set("bundeId", m.adData.bundeId);
  return p;
}

}  // namespace

void GameDump::Write(json::Value& dump) {
  dump.Set("state", State());
  dump.Set("wallet", Wallet());
  // Until the configuration is loaded there is nothing to walk, and items, packs and achievements
  // are left out.
  if (SM::data) Progress(dump, *SM::data);
  dump.Set("popups", OpenPopups());
  // The fight is written to a local value first and added only when FightDump reports success.
  if (json::Value fight; FightDump::Write(fight)) dump.Set("fight", std::move(fight));
  if (const SurvivalManager* run = SurvivalManager::instance.get()) dump.Set("survival", Survival(*run));
  // DuelDump gets the whole dump because it sets its own key and decides itself whether there is a
  // duel to write.
  DuelDump::Write(dump);
  WatchDump::Write(dump);
  if (ItemsPanel* items = ItemsPanel::instance.get()) dump.Set("itemsScreen", ItemsScreen(*items));
  if (const PacksPanel* packs = PacksPanel::instance.get()) dump.Set("packsScreen", PacksScreen(*packs));
  for (engine::GameObject* root : engine::Engine::RootObjects()) {
    // Looks for the panel on root objects only, not on their children, so the panel must sit on a
    // root to be dumped.
    if (const auto* panel = root->GetComponent<LeaderboardsPanel>()) dump.Set("leaderboards", Leaderboards(*panel));
  }
  if (const SaveProblemNotice* notice = SaveProblemNotice::instance.get()) dump.Set("saveNotice", notice->Shown());
  if (const VantorManager* promotion = VantorManager::instance.get()) dump.Set("promotion", Promotion(*promotion));
}
