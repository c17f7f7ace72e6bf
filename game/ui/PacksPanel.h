#pragma once
// The packs screen: the packs held, buying packs with jades, opening them, and what each opening
// gave, slot by slot (slot 0 the jades, slot k + 1 stone kind k, slot 12 a dropped item), the
// slots turning over one after another with a sound each (a tap shows them all at once); and the
// stones held of every kind. What a pack gives is granted and saved before the reveal begins.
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
  // Played as each slot of an opening turns over.
  audio::ClipRef slotRevealClip;
  engine::Ref<audio::AudioSource> slotAudioSource;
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
  // Turns over every slot still waiting in the reveal at once.
  void SkipReveal();
  bool revealing() const { return !reveal_.empty(); }

  // Time between two slots turning over, and how long one takes to turn.
  static constexpr float kRevealStep = 0.3f;
  static constexpr float kTurnTime = 0.18f;

 private:
  void Reveal(int slot, const std::string& amountText);
  void StepReveal();
  void TurnOver(int slot, float share);

  struct Turn {
    int slot;
    float at;  // unscaled time it starts turning over
    bool shown = false;
  };
  std::vector<Turn> reveal_;
  int openedFrame_ = -1;
};
