/*
 * Fills a watched run's three labels from Spectator and switches whether the band takes touches.
 * Refresh and TakePointer are static and go through the instance that Awake sets, so without a
 * live band they do nothing.
 */
#include "game/online/SpectatorHud.h"

#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/online/Spectator.h"

namespace {

void Put(const engine::Ref<ui::Label>& label, const std::string& text) {
  // Update runs often, so an unchanged text is not set again.
  if (label && label->text() != text) label->SetText(text);
}

}  // namespace

void SpectatorHud::Awake() { instance = this; }

void SpectatorHud::OnDestroy() {
  // Only the registered band clears the reference; a newer one that has taken its place stays
  // reachable.
  if (instance.get() == this) instance = nullptr;
}

void SpectatorHud::Refresh() {
  if (SpectatorHud* hud = instance.get()) hud->Update();
}

void SpectatorHud::Update() {
  const Spectator::Run& run = Spectator::run();
  Put(title, Translator::TranslateText("watching") + "  " + run.name + "  \u00B7  " + ToolManager::SetNumberFormat(run.score));
  Put(speedText, Spectator::speed() == 2 ? "\u00D72" : "\u00D71");
  Put(stateText, Spectator::state() == Spectator::State::Ended ? Translator::TranslateText("runOver")
                 : Spectator::paused()                          ? "\u275A\u275A"
                                                                : "");
}

void SpectatorHud::TakePointer(bool on) {
  SpectatorHud* hud = instance.get();
  ui::CanvasGroup* g = hud ? hud->group.get() : nullptr;
  if (!g) return;
  g->SetBlocksRaycasts(on);
  g->SetInteractable(on);
}
