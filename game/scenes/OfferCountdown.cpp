/*
 * Fills the bar on enable, then lowers it linearly: with a duration of 4, one second leaves 0.75.
 */
#include "game/scenes/OfferCountdown.h"

#include "platform/engine/Time.h"

void OfferCountdown::OnEnable() {
  since_ = engine::Time::timeExact();
  if (fill) fill->SetFillAmount(1);
}

void OfferCountdown::Update() {
  // A duration of zero or less leaves the bar full and avoids dividing by zero.
  if (!fill || duration <= 0) return;
  fill->SetFillAmount(1 - static_cast<float>(engine::Time::timeExact() - since_) / duration);
}
