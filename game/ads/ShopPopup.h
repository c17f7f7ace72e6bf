#pragma once
// The shop popup: the player's jades and the free-jades offer, a video for 20 jades. While open
// it shows whether a video can be watched now; without one its button is dimmed and does
// nothing, and a line says so plainly.
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class ShopPopup : public PopUp {
 public:
  engine::Ref<ui::Label> availabilityText;
  engine::Ref<ui::Button> freeJadesButton;
  engine::Ref<ui::Image> freeJadesButtonImage;
  engine::Ref<ui::Label> jadesText;
  // The button's and the line's colours with and without a video; the scene sets its own look.
  engine::Color offerColor, dimmedColor, readyTextColor, waitTextColor;

  void Open() override;
  void Update() override;
  // The free-jades button: the shop's video (product 0), when one can be shown.
  void FreeJadesClicked();
  // Whether the offer stands now (a video can be shown).
  bool VideoAvailable() const;

 private:
  void ShowAvailability();
  int shownJades_ = -1;
  int availability_ = -1;  // what the line shows: -1 nothing yet, 0 no video, 1 a video
};
