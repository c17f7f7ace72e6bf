#pragma once
// Runs without a window or sound card must name SDL drivers that need neither; left to itself
// SDL probes the display server and the sound system and fails or prints noise.
namespace backend::sdl {

// Sets the video driver to "offscreen" and the audio driver to "dummy", overriding the
// environment. Call before any SDL initialisation.
void UseHeadlessDrivers();

}  // namespace backend::sdl
