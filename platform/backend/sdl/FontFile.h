#pragma once
// Where the interface's font lives: DejaVu Sans (Debian's fonts-dejavu-core) at its usual path,
// else the first DejaVuSans.ttf found below the system's and the user's font folders.
#include <string>
#include <vector>

namespace backend::sdl {

// The font file, or "" when there is none.
std::string FindFontFile();
// The first of `paths` that is a file, else the first file named `name` below `folders` (searched
// in order, each to any depth); "" when there is none.
std::string FindFontFile(const std::vector<std::string>& paths, const std::vector<std::string>& folders,
                         const std::string& name);

}  // namespace backend::sdl
