/*
 * Takes the suffix from the last digit, but a tens digit of 1 keeps "th": 112 gives "112th".
 */
#include "game/core/CurrencyTools.h"

std::string CurrencyTools::Ordinal(int number) {
  const char* suffix = "th";
  if ((number / 10) % 10 != 1) {
    switch (number % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(number) + suffix;
}
