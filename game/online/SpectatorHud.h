#pragma once
// The spectator's band over a watched run: whose run it is and its score, the speed toggle and
// the leave button, and a line once the run is over or while it is paused. The band catches the
// watcher's taps only: while the run's own recorded frames play, it lets every touch through to
// what the run's player had under their fingers.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

class SpectatorHud : public engine::Component {
 public:
  static inline engine::Ref<SpectatorHud> instance;

  engine::Ref<ui::CanvasGroup> group;
  engine::Ref<ui::Label> title, speedText, stateText;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  // Writes the texts now: a paused or ended run takes no steps, so no Update comes.
  static void Refresh();
  // On while the watcher's input is read, off while the run's recorded frames play.
  static void TakePointer(bool on);
};
