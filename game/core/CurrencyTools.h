#pragma once
// Ordinal numbers for leaderboard ranks.
#include <string>

class CurrencyTools {
 public:
  // "1st", "2nd", "3rd", "4th", "11th", "21st", "111th" ...
  static std::string Ordinal(int number);
};
