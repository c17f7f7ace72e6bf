/*
 * Turns five command-line words into two ratings and an outcome, has TwoPlayerCalculator work out
 * the update and prints the result. Each check writes its reason to `err` and returns 2 before
 * anything goes to `out`, so a script reading `out` never sees a partial answer from bad
 * arguments.
 */
#include "servers/gameserver/RateCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/rating/TwoPlayerCalculator.h"

namespace gameserver {
namespace {

// from_chars ignores the locale and stops at the first character it cannot use, so comparing `end`
// refuses "25abc". It also accepts "inf" and "nan", which isfinite turns away.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

int RunRateCommand(int count, const char* const* args, std::FILE* out, std::FILE* err) {
  if (count != 5) {
    std::fputs("usage: dravo-gameserver rate MU1 SIGMA1 MU2 SIGMA2 RESULT (1, -1 or 0 for the first player)\n", err);
    return 2;
  }
  double v[4];
  for (int i = 0; i < 4; ++i) {
    auto n = Number(args[i]);
    if (!n) {
      std::fprintf(err, "rate: \"%s\" is not a finite decimal number\n", args[i]);
      return 2;
    }
    v[i] = *n;
  }
  std::string_view result = args[4];
  if (result != "1" && result != "-1" && result != "0") {
    std::fputs("rate: RESULT must be 1 (the first player won), -1 (lost) or 0 (draw)\n", err);
    return 2;
  }
  rating::Rating first{v[0], v[1]}, second{v[2], v[3]};
  if (auto why = rating::TwoPlayerCalculator::Invalid(first, second)) {
    std::fprintf(err, "rate: %s\n", why->c_str());
    return 2;
  }
  // Only "0" can reach the last branch, as other texts were refused above.
  auto outcome = result == "1" ? rating::Outcome::Win : result == "-1" ? rating::Outcome::Loss : rating::Outcome::Draw;
  auto [a, b] = rating::TwoPlayerCalculator().Rate(first, second, outcome);
  // Seventeen significant digits, trailing zeros kept, read back to the same doubles.
  std::fprintf(out, "%#.17g %#.17g %#.17g %#.17g\n", a.mu, a.sigma, b.mu, b.sigma);
  return 0;
}

}  // namespace gameserver
