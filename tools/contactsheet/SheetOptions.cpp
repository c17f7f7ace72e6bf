/*
 * Reads the arguments from left to right, writes each one straight into the caller's options and
 * stops at the first bad one with a message. Options that are not mentioned keep the values they
 * came with, and after a failure the struct may be partly filled. The first bare word is the
 * skeleton file and later ones are animation names, wherever options stand between them.
 */
#include "SheetOptions.h"

#include <cstdlib>
#include <sstream>

const char* const kSheetUsage =
    "usage: contactsheet SKELETON.json [ANIMATION...] [-o out.png] [--skin NAME] [--frames N]\n"
    "                    [--times t0,t1,...] [--cell PIXELS] [--flip] [--no-bones]\n"
    "Draws each animation as a row of frames (evenly spread over its duration unless --times is\n"
    "given). Without animation names every animation of the skeleton is drawn.\n";

namespace {
// The whole text must be a number: "1.5x" stops at the x and is refused, and so is empty text.
bool ParseNumber(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end && *end == '\0' && !text.empty();
}
}  // namespace

bool ParseSheetOptions(int argc, char** argv, SheetOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read it again. A
    // leading dash is not checked: "-o --flip" writes to a file named --flip.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "-o" || arg == "--out") {
      // The comma expression stores the message first and then yields false as the return value.
      if (!value(out.outPath)) return error = arg + " needs a file name", false;
    } else if (arg == "--skin") {
      if (!value(out.skin)) return error = "--skin needs a name", false;
    } else if (arg == "--frames" || arg == "--cell") {
      float n;
      // Accepts 1 to 4096; the cast below drops any fraction, so 12.7 becomes 12.
      if (!value(v) || !ParseNumber(v, n) || n < 1 || n > 4096) return error = arg + " needs a positive number", false;
      (arg == "--frames" ? out.frames : out.cell) = static_cast<int>(n);
    } else if (arg == "--times") {
      if (!value(v)) return error = "--times needs a list", false;
      std::stringstream list(v);
      std::string item;
      while (std::getline(list, item, ',')) {
        float t;
        if (!ParseNumber(item, t) || t < 0) return error = "bad time '" + item + "'", false;
        out.times.push_back(t);
      }
    } else if (arg == "--flip") {
      out.flip = true;
    } else if (arg == "--no-bones") {
      out.bones = false;
    } else if (!arg.empty() && arg[0] == '-') {
      return error = "unknown option " + arg, false;
    } else if (out.skeletonPath.empty()) {
      out.skeletonPath = arg;
    } else {
      out.animations.push_back(arg);
    }
  }
  if (out.skeletonPath.empty()) return error = "no skeleton file given", false;
  return true;
}
