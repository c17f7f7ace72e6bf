#pragma once
// Texts by key from the loaded translation table; as a component, translates its label on start.
#include <string>
#include <string_view>

#include "game/core/LanguageTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class Translator : public engine::Component {
 public:
  // The text of `textId`, or "txt_not_found" (the key goes to the log) when it is absent.
  static std::string TranslateText(std::string_view textId);
  // The table TranslateText reads: the game data's language table.
  static LanguageTable& table();

  bool translateText = false;
  std::string id;

  void Start() override;
  engine::Ref<ui::Label> text;
};
