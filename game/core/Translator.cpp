/*
 * Each lookup reads SetupManager's language table at the time of the call, so a label gets its
 * text from whatever table is loaded when Start runs. Start translates once and does not follow
 * later table changes.
 */
#include "game/core/Translator.h"

#include "game/data/SetupManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

LanguageTable& Translator::table() { return SetupManager::languageData; }

std::string Translator::TranslateText(std::string_view textId) {
  if (const std::string* found = table().Find(textId)) return *found;
  engine::Debug::Log(std::string(textId));
  return "txt_not_found";
}

void Translator::Start() {
  if (!translateText) return;
  text = engine::Ref<ui::Label>(gameObject().GetComponent<ui::Label>());
  if (!text) {
    engine::Debug::LogWarning("Translator on " + gameObject().name() + " has no label to translate");
    return;
  }
  text->SetText(TranslateText(id));
}
