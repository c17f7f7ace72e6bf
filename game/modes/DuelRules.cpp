/*
 * Works out a duel's numbers and names from the values handed in and keeps no state. Only
 * PlayerProperties looks beyond its arguments, to the mastery and equipped items in SetupManager.
 * At sign-in the pieces run in order: ParseNumber turns the texts of mu and sigma into floats,
 * RatingOf makes a rating of them, and PlayerProperties packs all three with the equipment.
 */
#include "game/modes/DuelRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/data/SetupManager.h"

using SM = SetupManager;

// With mu 25 and sigma 5 this gives (25 - 15) x 40 + 1000 = 1400. Nothing is clamped: mu 0 and
// sigma 10 give -200.
int DuelRules::RatingOf(float mu, float sigma) {
  const float r = (mu - 3.0f * sigma) * 40.0f + 1000.0f;
  return static_cast<int>(r);
}

int DuelRules::RatingOf(double mu, double sigma) { return static_cast<int>((mu - 3.0 * sigma) * 40.0 + 1000.0); }

std::optional<float> DuelRules::ParseNumber(const rooms::PropertyValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  if (!text || text->empty()) return std::nullopt;
  float out = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, out);
  // from_chars stops at the first character it cannot use, so "25x" parses but leaves ptr short of
  // the end. It also accepts "inf" and "nan", hence the finite test.
  if (ec != std::errc() || ptr != end || !std::isfinite(out)) return std::nullopt;
  return out;
}

rooms::Properties DuelRules::PlayerProperties(float mu, float sigma, int rating) {
  rooms::Properties p;
  p["mu"] = mu;
  p["sigma"] = sigma;
  p["rating"] = static_cast<std::int32_t>(rating);
  p["mastery"] = static_cast<std::int32_t>(SM::mastery);
  p["multiplier"] = 0.0f;
  const SM::ItemCategory* weapons = SM::GetCategory(SM::Weapons);
  const SM::Item* weapon = weapons ? weapons->equippedItem : nullptr;
  p["weaponLevel"] = static_cast<std::int32_t>(weapon ? weapon->level : 1);
  for (int c : {SM::Weapons, SM::Hats, SM::Bracelets}) {
    const SM::ItemCategory* category = SM::GetCategory(c);
    const SM::Item* item = category ? category->equippedItem : nullptr;
    if (item && !item->wieldSlots.empty()) p[item->wieldSlots.front()] = item->id;
  }
  const std::pair<int, const char*> named[] = {{SM::Capes, "cape"}, {SM::Skins, "skin"}, {SM::VictoryPoses, "victoryPose"}};
  for (auto [c, key] : named) {
    const SM::ItemCategory* category = SM::GetCategory(c);
    if (category && category->equippedItem) p[key] = category->equippedItem->id;
  }
  return p;
}

DuelRules::Outcome DuelRules::OutcomeOf(int ownScore, int opponentScore) {
  if (ownScore > opponentScore) return Outcome::Win;
  if (ownScore < opponentScore) return Outcome::Loss;
  return Outcome::Draw;
}

int DuelRules::Jades(Outcome outcome) {
  switch (outcome) {
    case Outcome::Win: return 5;
    case Outcome::Draw: return 2;
    case Outcome::Loss: return 0;
  }
  return 0;
}

const char* DuelRules::DefeatPose(const std::string& winnerPose) {
  return winnerPose == "VictoryPose5" ? "DefeatPose1" : "DefeatPose0";
}

int DuelRules::KillSouls(int weaponSoulStat, int soul, int numberOfWaves) {
  // The bonus stops growing at 100 waves. With 50 waves, a stat of 3 and a soul value of 5: 1.25 x
  // 15 = 18.75, paid as 18.
  const float m = std::min(static_cast<float>(numberOfWaves) / 200.0f, 0.5f) + 1.0f;
  return static_cast<int>(m * static_cast<float>(weaponSoulStat * soul));
}
