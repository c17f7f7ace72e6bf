#pragma once
// The packs screen: the packs held, buying packs with jades, opening them, and what each opening
// gave, slot by slot (slot 0 the jades, slot k + 1 stone kind k, slot 12 a dropped item), fading
// in over a second; and the stones held of every kind.
#include <vector>

#include "game/data/PackContents.h"
#include "game/ui/PacksPanelParts.h"
#include "game/ui/PopUp.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"

class PacksPanel : public engine::Component {
 public:
  static constexpr int kItemSlot = 12;
  static constexpr int kUnbuyablePack = 3;
  static inline engine::Ref<PacksPanel> instance;

  std::vector<engine::Ref<PackButton>> packButtons;
  engine::Ref<PopUp> buyPackPopup;
  engine::Ref<PopUp> shopPopUp;  // not used: the shop is reached through the shop manager
  std::vector<engine::Ref<PackItemObject>> smallPackItems;
  engine::Ref<audio::AudioSource> audioSource;
  audio::ClipRef packOpenedClip;
  std::vector<engine::Ref<PackItemObject>> packItems;
  engine::Ref<ui::CanvasGroup> packItemsCanvas;
  bool packOpened = false;
  int selectedPack = 0;
  // Extras, each may be unset: the buy popup's note when the jades fall short, the label over
  // the reveal slots, the pack buttons' buy buttons (pack 3's is hidden: it cannot be bought).
  engine::Ref<ui::Label> buyReasonText, revealTitle;
  std::vector<engine::Ref<engine::GameObject>> buyButtons;
  // What the last opening gave (the dump reads it).
  PackContents lastContents;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OpenPack(int index);
  void BuyPack(int index);
  void PackBought();
  void PackOpened();
  void ShopClicked();
  void BackButtonPressed();

 private:
  void Reveal(int slot, const std::string& amountText);
};
