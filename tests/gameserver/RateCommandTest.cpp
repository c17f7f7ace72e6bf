// The operators' rate command: what it prints reads back to the calculator's doubles, and
// arguments it cannot rate are refused with a reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/gameserver/RateCommand.h"

namespace {

using Output = test_support::CommandOutput;

Output Rate(std::vector<const char*> args) { return test_support::RunCommand(gameserver::RunRateCommand, args); }

TEST(RateCommand, PrintsBothNewRatingsWithSeventeenDigits) {
  Output run = Rate({"30", "2", "20", "8", "-1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Four numbers of seventeen significant digits each, close to the exact 29.3781128427124317,
  // 1.96995206283467756, 29.9340276060996825 and 5.63880685231019095 ...
  EXPECT_THAT(run.out, ::testing::MatchesRegex("29\\.[0-9]{15} 1\\.[0-9]{16} 29\\.[0-9]{15} 5\\.[0-9]{16}\n"));
  auto [a, b] = rating::TwoPlayerCalculator().Rate({30, 2}, {20, 8}, rating::Outcome::Loss);
  // ... and exactly the calculator's doubles.
  double printed[4];
  ASSERT_EQ(std::sscanf(run.out.c_str(), "%lf %lf %lf %lf", &printed[0], &printed[1], &printed[2], &printed[3]), 4);
  EXPECT_EQ(printed[0], a.mu);
  EXPECT_EQ(printed[1], a.sigma);
  EXPECT_EQ(printed[2], b.mu);
  EXPECT_EQ(printed[3], b.sigma);
  // A draw of equal players keeps the means: 25 is printed with all its digits.
  EXPECT_EQ(Rate({"25", "8.3333333333333339", "25", "8.3333333333333339", "0"}).out.substr(0, 19), "25.000000000000000 ");
}

TEST(RateCommand, RefusesWhatItCannotRate) {
  const std::vector<std::vector<const char*>> bad = {
      {"25", "8", "25", "8"},           {"25", "8", "25", "8", "2"},  {"25", "8", "25", "8", "win"},
      {"25", "0", "25", "8", "1"},      {"25", "8", "25", "-1", "1"}, {"x", "8", "25", "8", "1"},
      {"25", "8", "25", "8.0.0", "1"},  {"nan", "8", "25", "8", "1"}, {"25", "inf", "25", "8", "1"},
      {"25 ", "8", "25", "8", "1"}};
  for (const auto& args : bad) {
    Output run = Rate(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1] << " ...";
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
