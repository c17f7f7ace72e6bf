/*
 * Selects the drivers through environment variables, which SDL reads when it initialises.
 */
#include "platform/backend/sdl/HeadlessDrivers.h"

#include <SDL.h>

namespace backend::sdl {

void UseHeadlessDrivers() {
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace backend::sdl
