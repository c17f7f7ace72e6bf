#include "platform/backend/sdl/DeviceLocale.h"

#include <SDL.h>

#include "platform/engine/Application.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace backend::sdl {

std::string DeviceLocale() {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
  // Phones keep the language in the system settings, not in the environment.
  std::string locale;
  if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
    if (preferred[0].language) {
      locale = preferred[0].language;
      if (preferred[0].country) locale += std::string("_") + preferred[0].country;
    }
    SDL_free(preferred);
  }
  return locale;
#else
  return engine::Application::LocaleFromEnvironment();
#endif
}

}  // namespace backend::sdl
