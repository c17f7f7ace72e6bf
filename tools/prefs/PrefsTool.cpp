// Sets saved values in a data folder, for setting up a state to look at:
//   dravo-prefs DATA_DIR [--plain] KEY=VALUE...
// A value that reads as an integer is saved as one, any other as text (item ids). Values go to
// the protected store unless --plain comes before them. Example, three soul stones, one score
// stone and a sword: dravo-prefs /tmp/d updatedPackItem0=3 updatedPackItem1=1 equippedweapons=sword3
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dravo-prefs DATA_DIR [--plain] KEY=VALUE...\n";
    return 2;
  }
  if (!prefs::Storage::Open(argv[1])) {
    std::cerr << "dravo-prefs: cannot open the saved state in " << argv[1] << "\n";
    return 1;
  }
  bool plain = false;
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--plain") {
      plain = true;
      continue;
    }
    const size_t eq = arg.find('=');
    if (eq == 0 || eq == std::string_view::npos) {
      std::cerr << "dravo-prefs: not KEY=VALUE: " << arg << "\n";
      ++failures;
      continue;
    }
    const std::string key(arg.substr(0, eq));
    const std::string_view text = arg.substr(eq + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool isNumber = !text.empty() && ec == std::errc() && end == text.data() + text.size();
    bool ok = false;
    if (isNumber) ok = plain ? prefs::PlayerPrefs::SetInt(key, value) : prefs::ProtectedPrefs::SetInt(key, value);
    else ok = plain ? prefs::PlayerPrefs::SetString(key, text) : prefs::ProtectedPrefs::SetString(key, text);
    if (!ok) {
      std::cerr << "dravo-prefs: could not save " << key << "\n";
      ++failures;
    }
  }
  prefs::Storage::Close();
  return failures == 0 ? 0 : 1;
}
