#pragma once
// The game's sounds as shipped under "Audio/": which file goes into which clip of the audio
// manager.
class AudioManager;

class AudioClips {
 public:
  // Fills every clip field and clip list of `manager` from the files under "Audio/". A missing
  // or unreadable file logs one line and gives a silent clip of its name, so the game plays on.
  static void LoadInto(AudioManager& manager);
};
