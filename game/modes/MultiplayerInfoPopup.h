#pragma once
// The popup the duel button opens: it starts the search (after the sign-in) and shows its
// progress with loading dots until the search ends. A search that stops short closes it and says
// why on the screen's connection notice, whose retry searches again (a screen without a notice
// shows the reason here for a moment); closing it (or the back key) cancels the search.
#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class MultiplayerInfoPopup : public PopUp {
 public:
  // How long a failure stays readable before the popup closes, in real seconds.
  static constexpr float kFailureSeconds = 2.0f;

  engine::Ref<ui::Label> infoText;
  engine::Ref<PopUp> namePopup;
  engine::Ref<engine::GameObject> loadingObject;

  // The duel button: records the click, starts searching after the sign-in, then shows.
  void Open() override;
  void Close() override;
  void Disconnect();
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void StopSearching();
  float failureUntil_ = -1;
};
