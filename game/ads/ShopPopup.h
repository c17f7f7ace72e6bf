#pragma once
// The shop popup. Its free-jades button asks for a video; when none can be shown it says so
// plainly instead of looking as if something happened.
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class ShopPopup : public PopUp {
 public:
  // The "no video right now" notice, hidden until a request finds no video.
  engine::Ref<engine::GameObject> noVideoNotice;

  // Opens with the notice hidden.
  void Open() override;
  // The free-jades button: asks the shop for the video (product 0).
  void FreeJadesClicked();
};
