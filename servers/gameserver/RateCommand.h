#pragma once
// `dravo-gameserver rate MU1 SIGMA1 MU2 SIGMA2 RESULT`: the duel's rating update worked out by
// hand, for operators auditing a settled duel. RESULT is the first player's: 1 win, -1 loss,
// 0 draw. Prints the first player's new mean and deviation, then the second's, on one line.
#include <cstdio>

namespace gameserver {

// `args` are the five values after "rate". Returns the exit status (2 for bad arguments, with
// the reason on `err`).
int RunRateCommand(int count, const char* const* args, std::FILE* out, std::FILE* err);

}  // namespace gameserver
