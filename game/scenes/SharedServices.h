#pragma once
// What every scene holds, however a run starts (--scene N): the game data, the sound player, the
// loading screen, the game server client, the advertising components and the advert panel, the
// shop with its popup, and the Escape key (the cross-promotion client makes itself at start-up).
// Each lives for the rest of the process once made, so a later scene builds only what is missing.
class SharedServices {
 public:
  static void Add();
  // The loading screen: its canvas, background, pulsing title, "loading" label and SceneLoader.
  static void BuildLoadingScreen();
  // The shop popup "ShopPopup" with "FreeJadesButton" and "CloseButton", and its ShopManager
  // (ShopPopupTemplate).
  static void BuildShop();
};
