#pragma once
// The rating badge: the player's mastery and duel rating, written only when they change.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class Badge : public engine::Component {
 public:
  engine::Ref<ui::Label> multiplierText, ratingText;
  engine::Ref<ui::Image> frame, icon;  // the badge's two pictures; scene data
  float rating = 0;
  // Below any real value, so that the first frame writes both labels.
  float oldMastery = -1, oldRating = -1;

  void Update() override;
  // "× 3": the mastery as the badge writes it.
  static std::string MasteryText(int mastery);
};
