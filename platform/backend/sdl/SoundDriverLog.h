#pragma once
// Sound drivers that print their own complaints (ALSA writes every failed probe of a machine
// without a sound card to stderr) are pointed at the engine's log instead, as detail lines: the
// one line that matters, that the game runs silent, is the audio device's own.
namespace backend::sdl {

// Call before the audio subsystem starts; later calls do nothing. Harmless where the driver is
// absent.
void RouteSoundDriverMessagesToLog();

}  // namespace backend::sdl
