/*
 * Exact paths are tried first, so the folder walk, which may visit many files, runs only when none
 * of them is a file. The overload without arguments just builds the two lists and passes them on.
 */
#include "platform/backend/sdl/FontFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace backend::sdl {

namespace fs = std::filesystem;

std::string FindFontFile(const std::vector<std::string>& paths, const std::vector<std::string>& folders,
                         const std::string& name) {
  // The filesystem queries report through this code, so a missing path counts as not found instead
  // of throwing.
  std::error_code ec;
  for (const std::string& p : paths) {
    if (fs::is_regular_file(p, ec)) return p;
  }
  for (const std::string& folder : folders) {
    if (!fs::is_directory(folder, ec)) continue;
    // Unreadable folders are skipped rather than ending the search.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // A failed step ends the walk of this folder only; the next folder starts afresh.
    for (; !ec && it != end; it.increment(ec)) {
      if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
    }
  }
  return "";
}

std::string FindFontFile() {
  std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
  // Without HOME the user's folders are left out, as a string cannot be built from null.
  if (const char* home = std::getenv("HOME")) {
    folders.push_back(std::string(home) + "/.local/share/fonts");
    folders.push_back(std::string(home) + "/.fonts");
  }
  return FindFontFile({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, folders, "DejaVuSans.ttf");
}

}  // namespace backend::sdl
