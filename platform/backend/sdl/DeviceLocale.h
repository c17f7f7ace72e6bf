#pragma once
// The locale the device is set to, for the game's language.
#include <string>

namespace backend::sdl {

// On a phone the system's first preferred locale ("de_DE"); on a desktop the locale of the
// environment (LC_ALL, LC_MESSAGES, LANG). Empty when the device names none.
std::string DeviceLocale();

}  // namespace backend::sdl
