#pragma once
// Shows where the latest posted run stands (RunChecks) on `label`, and while the screen that
// holds it is open asks the server again about a pending run, waiting RunChecks::kFirstPollSeconds
// after the first question and twice as long after each later one, up to kLastPollSeconds.
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class RunStatusLabel : public engine::Component {
 public:
  engine::Ref<ui::Label> label;
  // Shown only while there is something to say; may be unset.
  engine::Ref<engine::GameObject> caption;

  // The questions go on while the label is shown (a popup that hides it stops them).
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Coroutine Poll();
  std::optional<engine::CoroutineId> polling_;
  // Set by the answer to the status asked last. Shared: the answer may come after the screen, and
  // this component with it, has gone. Kept here rather than captured in the routine's wait, whose
  // condition must capture nothing that owns memory (the compiler mishandles the lifetime of such
  // temporaries in a co_await).
  std::shared_ptr<bool> answered_;
};
