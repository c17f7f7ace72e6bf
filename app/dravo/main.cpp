// The game. With --headless it runs without window or sound for tests, bots and benchmarks.
#include <iostream>
#include <string>
#include <vector>

#include "app/dravo/HeadlessRunner.h"
#include "app/dravo/Options.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "dravo: " << error << "\n" << kUsage;
    return 2;
  }
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  if (!options->headless) {
    std::cerr << "dravo: the window backend is not part of this build yet; running headless\n";
  }
  return RunHeadless(*options);
}
