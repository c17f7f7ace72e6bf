#pragma once
// The full-screen advert panel "Advert" on its own canvas above everything (the loading screen
// included), kept across scene loads, with "Advert/CloseButton" and "Advert/SkipButton"; it
// becomes the advertising network's view.
class AdvertPanelTemplate {
 public:
  static constexpr const char* kRoot = "Advert";
  static void Build();
};
