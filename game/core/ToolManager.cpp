/*
 * Groups an integer's digits in thousands and turns the clock into one to three loading dots.
 */
#include "game/core/ToolManager.h"

#include "platform/engine/Time.h"

ToolManager* ToolManager::instance = nullptr;

ToolManager::ToolManager() { instance = this; }
ToolManager::~ToolManager() {
  if (instance == this) instance = nullptr;
}

std::string ToolManager::SetNumberFormat(long long number) {
  // Unsigned magnitude: the most negative value has no positive counterpart.
  unsigned long long magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                            : static_cast<unsigned long long>(number);
  const std::string digits = std::to_string(magnitude);
  std::string out = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where a multiple of three digits remains: 1234567 breaks at i = 1 and 4,
    // giving 1.234.567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

std::string ToolManager::GetLoadingDots() {
  // At 1 s, 2.1 truncates to 2, giving three dots; each count lasts about 0.48 s.
  const int n = static_cast<int>(static_cast<float>(engine::Time::timeExact()) * 2.1f) % 3;
  return std::string(static_cast<size_t>(n + 1), '.');
}
