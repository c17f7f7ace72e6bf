#pragma once
// Pictures of the engine's current frame, drawn by SceneRenderer with SDL's software renderer
// (no window or display needed; pin this renderer for picture comparisons).
#include <optional>
#include <string>

#include "platform/backend/sdl/PictureFile.h"

namespace backend::sdl {

class Screenshot {
 public:
  // The frame at width × height pixels; nothing, with `error` set, when SDL cannot draw it.
  static std::optional<Picture> Capture(int width, int height, std::string& error);
  // Captures the frame and writes it as PNG (see WritePng).
  static bool Write(const std::string& path, int width, int height, std::string& error);
};

}  // namespace backend::sdl
