#pragma once
// Command line of the contact-sheet tool.
#include <string>
#include <vector>

struct SheetOptions {
  std::string skeletonPath;
  std::string outPath = "sheet.png";
  std::string skin;
  std::vector<std::string> animations;  // one row each; empty means every animation
  std::vector<float> times;             // frame times; empty means evenly spread frames
  int frames = 8;
  int cell = 200;
  bool flip = false;
  bool bones = true;
};

// Parses argv into `out`; on a bad command line returns false with `error` set.
bool ParseSheetOptions(int argc, char** argv, SheetOptions& out, std::string& error);
extern const char* const kSheetUsage;
