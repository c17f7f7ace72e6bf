// The game: in a window, or with --headless without window or sound for tests, bots and benchmarks.
#include <iostream>
#include <string>
#include <vector>

#include "app/dravo/HeadlessRunner.h"
#include "app/dravo/Options.h"
#include "app/dravo/WindowRunner.h"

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
  return options->headless ? RunHeadless(*options) : RunWindowed(*options);
}
