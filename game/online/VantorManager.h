#pragma once
// The cross-promotion client: shows a promoted app's button on some screens. Until its server
// exists it has nothing to promote, so Show shows nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class VantorManager : public engine::Component {
 public:
  static inline engine::Ref<VantorManager> instance;

  void Awake() override;
  // Shows the promoted app's button when there is a promotion.
  static void Show();
  // Hides it.
  static void Hide();
};
