#pragma once
// Lays the active children of its object side by side, `gap` units apart, the row centred in the
// object: slots switched on and off (a pack's contents) never leave holes. Children are placed by
// their UiRect's width; their anchors are set to the middle.
#include "platform/engine/Component.h"

class CenteredRow : public engine::Component {
 public:
  float gap = 0;

  void LateUpdate() override;
};
