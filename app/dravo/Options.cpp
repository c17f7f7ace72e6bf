/*
 * Turns the command line into Options or an error message, checking ranges here so the runners can
 * use the values as they are. One chain matches each argument, reads its value and checks it.
 * Rules that tie options together wait until after the loop, since options may come in any order.
 * The first problem found ends the parsing. The headless runner also uses FramesIn, so the length
 * checked here is the length run there.
 */
#include "app/dravo/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/engine/Application.h"

const char* const kUsage =
    "usage: dravo [--headless] [--dt SECONDS] [--seed N] [--frames N | --seconds S]\n"
    "             [--data-dir DIR] [--scene N] [--script FILE] [--dump FILE]\n"
    "             [--screenshot FILE] [--size WxH] [--bot] [--bot-menus MODE] [--language NAME]\n"
    "       dravo --headless --replay FILE [--dump FILE] [--screenshot FILE]\n"
    "Without --headless the game opens a window of --size (default 1280x720); closing the window\n"
    "quits. Without --scene a run starts at the opening scene, which goes on to the main menu.\n"
    "--screenshot writes a PNG of the last frame at the end of the run.\n"
    "--dt and --script apply to headless runs; in a window --seconds counts real time.\n"
    "--language (a name such as German, or a locale such as de_DE) overrides the device's language.\n"
    "--bot plays the fight and taps through the menus; from a game over it plays again\n"
    "(--bot-menus again), goes back to the main menu (menu), takes turns (alternate) or leaves\n"
    "the menus to a script (none); with duel it taps the main menu's duel button instead and\n"
    "stays on the duel's results.\n"
    "--replay plays a recorded survival run (DATA-DIR/replays/*.replay) back to its end\n"
    "without touching any saved state, and exits with 3 when it does not reach the recorded\n"
    "score, kills and waves.\n";

namespace {

// The whole text must be the number. from_chars stops at the first character that does not fit, so
// "12x" fails on ptr == end, while empty text and values too large for T fail on ec. Leading
// spaces and a plus sign are not accepted. The output may be written even when this returns false,
// as 12 is for "12x".
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
// "720x2", which is no number. Each side must be from 1 to 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  return x != std::string::npos && ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) &&
         w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

std::optional<Options> Refuse(std::string& error, std::string why) {
  error = std::move(why);
  return std::nullopt;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. The next word is
    // taken whatever it looks like: "--dump --bot" names a file "--bot".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    bool ok = true;
    // In the checks below && stops at the first failure, so a value is tested only once it has
    // parsed, and flags such as seeded are set only for a good value. The range test on --dt also
    // refuses nan, because comparisons with nan are false.
    if (a == "--headless") o.headless = true;
    else if (a == "--bot") o.bot = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--dt") ok = value(v) && ParseNumber(v, o.dt) && o.dt > 0 && o.dt <= 1;
    else if (a == "--seed") ok = value(v) && ParseNumber(v, o.seed) && (o.seeded = true);
    else if (a == "--frames") {
      long n = 0;
      ok = value(v) && ParseNumber(v, n) && n >= 0;
      if (ok && n > kMaxFrames)
        return Refuse(error, "--frames " + v + " is more than " + std::to_string(kMaxFrames) + " frames");
      o.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      ok = value(v) && ParseNumber(v, s);
      // from_chars reads "inf" and "nan" as doubles, so they get this far and are refused here.
      if (ok && !(std::isfinite(s) && s >= 0))
        return Refuse(error, "--seconds needs a finite, non-negative number of seconds, not " + v);
      o.seconds = s;
    } else if (a == "--scene") ok = value(v) && ParseNumber(v, o.scene) && o.scene >= 0 && (o.sceneGiven = true);
    else if (a == "--data-dir") ok = value(o.dataDir) && !o.dataDir.empty();
    else if (a == "--script") ok = value(o.script);
    else if (a == "--dump") ok = value(o.dump);
    else if (a == "--screenshot") ok = value(o.screenshot);
    else if (a == "--size") ok = value(v) && ParseSize(v, o.width, o.height);
    else if (a == "--language") {
      ok = value(v);
      // The name FindLanguage returns is stored, not the typed text, so a locale is kept as a
      // language name.
      const auto language = ok ? engine::Application::FindLanguage(v) : std::nullopt;
      if (ok && !language)
        return Refuse(error, "unknown language \"" + v +
                                 "\" for --language: give a name such as German or a locale such as de_DE");
      if (language) o.language = *language;
    } else if (a == "--bot-menus") {
      ok = value(o.botMenus) && (o.botMenus == "again" || o.botMenus == "menu" || o.botMenus == "alternate" ||
                                  o.botMenus == "none" || o.botMenus == "duel");
    } else if (a == "--replay") {
      ok = value(o.replay) && !o.replay.empty();
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
    if (!ok) {
      error = "bad or missing value for " + a;
      return std::nullopt;
    }
  }
  if (o.frames && o.seconds) {
    error = "give --frames or --seconds, not both";
    return std::nullopt;
  }
  // Checked once both are known: a count past the limit would wrap into "no limit" and never end.
  if (o.seconds && !FramesIn(*o.seconds, o.dt)) {
    std::ostringstream why;
    why << "--seconds " << *o.seconds << " at --dt " << o.dt << " is more than " << kMaxFrames << " frames";
    return Refuse(error, why.str());
  }
  if (!o.replay.empty() && (!o.headless || o.bot || !o.script.empty())) {
    error = "--replay plays headless from the replay's own input: give --headless, and no --bot or --script";
    return std::nullopt;
  }
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  return o;
}

std::optional<long> FramesIn(double seconds, float dt) {
  // Adding 0.5 makes the cast below round to the nearest frame. At the default step this matters:
  // 1/60 as a float is slightly too large, so one second comes to about 59.999997 frames, which a
  // bare cast would cut to 59.
  const double frames = seconds / dt + 0.5;
  // A dt of 0 gives infinity or nan, which isfinite catches. The range is tested before the cast,
  // because converting a double that does not fit in a long is undefined.
  if (!std::isfinite(frames) || frames < 0 || frames > static_cast<double>(kMaxFrames)) return std::nullopt;
  return static_cast<long>(frames);
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither usable, the directory is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dravo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dravo";
  return "dravo-data";
}
