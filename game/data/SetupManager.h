#pragma once
// The process-wide game state loaded at start-up.
#include "game/core/LanguageTable.h"

class SetupManager {
 public:
  // The translation table of the device language (keys ignore case).
  static inline LanguageTable languageData;
};
