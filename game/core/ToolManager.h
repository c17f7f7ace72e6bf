#pragma once
// Number formatting for souls, jades and prices, and the animated loading dots.
#include <string>

#include "platform/engine/Component.h"

class ToolManager : public engine::Component {
 public:
  ToolManager();
  ~ToolManager() override;
  // The last ToolManager created, or nullptr.
  static ToolManager* instance;

  // Grouped decimal, "." between groups of three digits, a leading minus: -1500 gives "-1.500".
  static std::string SetNumberFormat(long long number);
  // One to three dots, stepping about 2.1 times per second of game time.
  static std::string GetLoadingDots();
};
