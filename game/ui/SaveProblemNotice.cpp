/*
 * Polls the storage layer for its current save problem and turns it into a translated banner.
 * Start refreshes at once, then Update refreshes again whenever nextLook_ has passed; a null key
 * from KeyOf means nothing is wrong and hides the banner.
 */
#include "game/ui/SaveProblemNotice.h"

#include "game/core/Translator.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Storage.h"

namespace {

constexpr float kLookEvery = 0.5f;

const char* KeyOf(prefs::Storage::SaveProblem problem) {
  using P = prefs::Storage::SaveProblem;
  switch (problem) {
    case P::None: return nullptr;
    case P::InUse: return "saveInUse";
    case P::CannotOpen: return "saveCannotOpen";
    case P::WritesFailing: return "saveWritesFailing";
  }
  return nullptr;
}

}  // namespace

void SaveProblemNotice::Awake() { instance = this; }

void SaveProblemNotice::OnDestroy() {
  // Clears the pointer only if it still names this notice, so one created since keeps its place.
  if (instance.get() == this) instance = nullptr;
}

void SaveProblemNotice::Start() { Refresh(); }

void SaveProblemNotice::Update() {
  if (engine::Time::unscaledTime() < nextLook_) return;
  Refresh();
}

void SaveProblemNotice::Refresh() {
  nextLook_ = engine::Time::unscaledTime() + kLookEvery;
  const char* key = KeyOf(prefs::Storage::Problem());
  engine::SetActive(banner, key != nullptr);
  if (!key) return;
  if (ui::Label* label = text.get()) {
    const std::string shown = "\u26A0 " + Translator::TranslateText(key);
    // Repeated looks at the same problem leave the label untouched.
    if (label->text() != shown) label->SetText(shown);
  }
}

std::string SaveProblemNotice::Shown() const {
  const engine::GameObject* b = banner.get();
  const ui::Label* label = text.get();
  return b && b->activeSelf() && label ? label->text() : std::string();
}
