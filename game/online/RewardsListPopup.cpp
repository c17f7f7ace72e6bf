/*
 * A place in the list becomes a percentage, the percentage a band, and SetPercentage keeps that
 * band in index, which Update reads on each frame to wobble the matching entry. Opening computes
 * nothing, so the band shown is the one last set.
 */
#include "game/online/RewardsListPopup.h"

#include <array>

#include "game/core/Translator.h"
#include "game/online/Wobble.h"

int RewardsListPopup::TopPercentage(long long ranking, long long totalCount) {
  if (ranking < 1 || totalCount < 1) return 100;
  // Place 7 of 300 gives 2.33 + 0.5 = 2.83, so 2; place 1 of 1000 gives 0.6, so 0, which still
  // falls in the first band.
  const float p = static_cast<float>(ranking) / static_cast<float>(totalCount) * 100.0f + 0.5f;
  return p >= 100.0f ? 100 : static_cast<int>(p);
}

int RewardsListPopup::Band(int p, bool isNormal) {
  static constexpr std::array<int, kBandCount> kDaily{1, 5, 10, 20, 50, 80};
  static constexpr std::array<int, kBandCount> kWeekly{1, 5, 15, 30, 50, 80};
  const auto& limits = isNormal ? kDaily : kWeekly;
  // The first limit that p does not exceed wins: 12 is band 3 on the daily list (limit 20) but
  // band 2 on the weekly one (limit 15).
  for (int band = 0; band < kBandCount; ++band) {
    if (p <= limits[band]) return band;
  }
  return -1;
}

void RewardsListPopup::SetPercentage(long long totalNumber, long long ranking, bool playedDuelThisWeek,
                                     bool isNormal) {
  if (!isNormal && !playedDuelThisWeek) {
    if (yourPercantageText) yourPercantageText->SetText(Translator::TranslateText("youHaventPlayedDuel"));
    return;
  }
  percentage = TopPercentage(ranking, totalNumber);
  if (const int band = Band(percentage, isNormal); band >= 0) index = band;
  if (yourPercantageText)
    yourPercantageText->SetText(Translator::TranslateText("youAreAtTopPercentage") + std::to_string(percentage));
}

void RewardsListPopup::Open() {
  PopUp::Open();
  // Update stops wobbling when the popup closes, which can leave a band in mid-movement.
  for (const auto& band : itemsList) Wobble::Rest(band);
}

void RewardsListPopup::Update() {
  PopUp::Update();
  if (!isOpen || index < 0 || index >= static_cast<int>(itemsList.size())) return;
  Wobble::Apply(itemsList[static_cast<size_t>(index)]);
}
