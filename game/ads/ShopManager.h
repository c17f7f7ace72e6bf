#pragma once
// The shop popup and its free-jades video. It sits on a child of the shop's object; the first
// one keeps that object across scene loads, a later copy removes its own shop. Any screen opens
// the shop with ShopManager::OpenShop().
#include "game/ads/AdEvent.h"
#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ShopManager : public engine::Component {
 public:
  static constexpr int kFreeJadesProduct = 0;
  static constexpr int kFreeJadesAmount = 20;

  static inline engine::Ref<ShopManager> instance;
  engine::Ref<PopUp> popup;
  int indexads = 0;  // 1 while a free-jades video is pending

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Opens the shop popup over the current screen (the shop buttons of the main menu, the items
  // and packs screens, and the packs screen when jades are short). Safe to call from any scene:
  // without a shop it says so in the log.
  static void OpenShop();
  // Whether the shop popup is open now.
  static bool IsShopOpen();
  // 0: the free-jades video; does nothing when no video can be shown.
  void BuyProductID(int index);
  // A video was watched to its end: 20 jades if this component asked for it.
  void RewardedVideoCompleted();

 private:
  // Subscribed for the component's whole life, not only while its object is active: a reward
  // earned while the asking screen is hidden is still paid.
  void Subscribe();
  void Unsubscribe();
  AdEvent::Handle subscription_ = 0;
};
