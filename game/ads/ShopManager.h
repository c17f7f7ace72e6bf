#pragma once
// The shop popup and its free-jades video. It sits on a child of the shop's object; the first
// one keeps that object across scene loads, a later copy removes its own shop.
#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ShopManager : public engine::Component {
 public:
  static inline engine::Ref<ShopManager> instance;
  engine::Ref<PopUp> popup;
  int indexads = 0;  // 1 while a free-jades video is pending

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Opens the shop popup (the shop buttons of the screens).
  static void OpenShop();
  // 0: the free-jades video.
  void BuyProductID(int index);
};
