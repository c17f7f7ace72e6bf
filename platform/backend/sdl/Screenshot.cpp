/*
 * Draws the current frame with a software renderer into a surface in main memory, then copies the
 * pixels into a Picture. Write hands that Picture to WritePng, and both steps report through the
 * same `error`. Renderer, surface and textures are made anew for every capture.
 */
#include "platform/backend/sdl/Screenshot.h"

#include <SDL.h>

#include <cstring>

#include "platform/backend/sdl/SceneRenderer.h"

namespace backend::sdl {

std::optional<Picture> Screenshot::Capture(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "a screenshot needs a positive size";
    return std::nullopt;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    error = std::string("no software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return std::nullopt;
  }
  {
    SceneRenderer scene(renderer);  // its textures go before the renderer
    scene.Draw(width, height);
    SDL_RenderPresent(renderer);
  }
  Picture out(width, height);
  SDL_LockSurface(surface);
  for (int row = 0; row < height; ++row) {
    // Rows are copied singly because the surface's pitch may exceed width * 4 bytes, while the
    // Picture's rows lie back to back.
    std::memcpy(&out.pixels[static_cast<size_t>(row) * width], static_cast<const Uint8*>(surface->pixels) + row * surface->pitch,
                static_cast<size_t>(width) * 4);
  }
  SDL_UnlockSurface(surface);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return out;
}

bool Screenshot::Write(const std::string& path, int width, int height, std::string& error) {
  const auto picture = Capture(width, height, error);
  return picture && WritePng(*picture, path, error);
}

}  // namespace backend::sdl
