#pragma once
// A component that plays one clip at a time with its own volume, pitch and loop flag. Its play
// position follows unscaled time × pitch, so a paused game does not hold sounds and a lowered
// pitch makes them last longer; isPlaying turns false in the frame the clip runs out.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Voice.h"
#include "platform/engine/Component.h"

namespace audio {

class AudioSource : public engine::Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const ClipRef& clip() const { return clip_; }
  // Replaces the clip; a different clip stops what is playing.
  void SetClip(ClipRef clip);
  float volume() const { return volume_; }
  // Clamped to [0, 1].
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  // Playback speed factor; values below 0 hold the position (no reverse play).
  void SetPitch(float pitch) { pitch_ = pitch; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Starts the clip from its beginning, replacing whatever was playing. Without a clip nothing
  // happens; on an inactive or disabled source it logs one line and nothing happens.
  void Play();
  // Stops at once; the clip stays.
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  float time() const { return static_cast<float>(position_); }

  // What a device mixer renders for this source now.
  Voice voice() const { return {clip_, position_, volume_, pitch_, loop_, nullptr}; }
  // Every live source, in creation order.
  static const std::vector<AudioSource*>& All();
  // Voices of the sources that are playing now.
  static std::vector<Voice> PlayingVoices();

  void Update() override;
  void OnDisable() override;

 private:
  void Halt();

  ClipRef clip_;
  double position_ = 0;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playing_ = false;
  int startFrame_ = -1;  // a start does not advance in the frame it was made
};

}  // namespace audio
