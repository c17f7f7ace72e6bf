#pragma once
// The game's sounds as shipped under "Audio/": which file goes into which clip of the audio
// manager.
class AudioManager;

class AudioClips {
 public:
  // Fills every clip field and clip list of `manager` from the files under "Audio/", loading those
  // not loaded yet. A missing or unreadable file logs one line and gives a silent clip of its name,
  // so the game plays on.
  static void LoadInto(AudioManager& manager);
  // Lists every file to be loaded before the next frame is drawn, so a later LoadInto finds them
  // ready.
  static void Request();
};
