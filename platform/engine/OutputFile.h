#pragma once
// Files the program writes for its user (pictures, dumps), written whole or not at all.
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
 public:
  // Writes `bytes` as the file at `path`: into a new temporary file beside it, which is then
  // renamed over `path`, so a reader never sees half a file and a failure leaves the old file
  // whole. `path` must be a regular file or not exist yet: a symbolic link, a directory, a FIFO
  // or a device is refused untouched (renaming over it would replace it, and writing through it
  // would reach whatever it names). Returns false with `error` set.
  static bool Replace(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace engine
