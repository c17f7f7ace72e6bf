/*
 * Each frame moves the shown amount towards the wallet's jades with SoulsText::Roll and writes it
 * as a whole number, dropping the fraction.
 */
#include "game/ui/JadesText.h"

#include "game/core/ToolManager.h"
#include "game/data/EconomyManager.h"
#include "game/ui/SoulsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void JadesText::Start() { jadeText = gameObject().GetComponent<ui::Label>(); }

void JadesText::Update() {
  jades = SoulsText::Roll(jades, EconomyManager::GetInstance().jades, engine::Time::deltaTime());
  if (jadeText) jadeText->SetText(ToolManager::SetNumberFormat(static_cast<long long>(jades)));
}
