#include "platform/backend/sdl/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/backend/sdl/SoundDriverLog.h"
#include "platform/engine/Log.h"

namespace backend::sdl {
namespace {

constexpr size_t kChunkFrames = 1024;  // the audio thread mixes in pieces of at most this many frames
constexpr int kMaxChannels = 8;
constexpr int kWantedRate = 48000;
constexpr int kWantedBufferFrames = 512;  // about 10 ms at 48000 Hz
// How many frames a source that reached its clip's end stays reported: far longer than the
// device lags behind the main thread.
constexpr int kEndingFrames = 30;

void Callback(void* user, Uint8* stream, int len) {
  auto* device = static_cast<AudioDevice*>(user);
  const size_t frameBytes = sizeof(float) * static_cast<size_t>(device->channels());
  device->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / frameBytes);
}

// Whether a source stopped because its clip ran out (rather than by Stop, a new clip or being
// disabled): then the device plays what it has left instead of fading it.
bool ReachedEnd(const audio::AudioSource& source) {
  return source.clip() && !source.loop() && source.time() >= source.clip()->length();
}

const AudioDevice::Playing* Find(const std::vector<AudioDevice::Playing>& list, uint64_t id) {
  for (const AudioDevice::Playing& p : list) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace

AudioDevice::AudioDevice(int rate, int channels)
    : rate_(std::max(1, rate)),
      channels_(std::clamp(channels, 1, kMaxChannels)),
      scratch_(kChunkFrames * kMaxChannels) {
  for (auto* list : {&pending_, &shared_, &active_, &previous_}) list->reserve(kMaxVoices);
}

AudioDevice::~AudioDevice() { Close(); }

AudioDevice::Opening AudioDevice::OpenDevice(AudioDevice* device) {
  Opening o;
  RouteSoundDriverMessagesToLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    o.error = SDL_GetError();
    return o;
  }
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kWantedBufferFrames;
  want.callback = Callback;
  want.userdata = device;
  SDL_AudioSpec have{};
  // The device starts paused, so the callback runs only once Adopt has set what it reads.
  o.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (o.id == 0) {
    o.error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return o;
  }
  o.rate = have.freq;
  o.channels = have.channels;
  o.samples = have.samples;
  return o;
}

bool AudioDevice::Adopt(const Opening& o) {
  if (o.id == 0) {
    engine::Debug::LogWarning("no sound output (" + o.error + "): the game runs silent");
    return false;
  }
  rate_ = o.rate;
  channels_ = o.channels;
  deviceId_ = o.id;
  audio::Mixer::SetCurrent(this);
  SDL_PauseAudioDevice(o.id, 0);
  engine::Debug::Log("sound output: " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
                     " channels, buffer of " + std::to_string(o.samples) + " frames");
  return true;
}

bool AudioDevice::Open() {
  if (isOpen() || opener_.joinable()) return isOpen();
  return Adopt(OpenDevice(this));
}

void AudioDevice::OpenInBackground() {
  if (isOpen() || opener_.joinable()) return;
  openingDone_ = false;
  opener_ = std::thread([this] {
    opening_ = OpenDevice(this);
    // SDL keeps per-thread data (its error text) for a thread it did not make until told.
    SDL_TLSCleanup();
    openingDone_.store(true, std::memory_order_release);
  });
}

void AudioDevice::TakeBackgroundOpening(bool wait) {
  if (!opener_.joinable() || (!wait && !openingDone_.load(std::memory_order_acquire))) return;
  opener_.join();
  Adopt(opening_);
}

void AudioDevice::Close() {
  TakeBackgroundOpening(true);
  if (!isOpen()) return;
  SDL_CloseAudioDevice(deviceId_);  // waits for a running callback
  deviceId_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (&audio::Mixer::Current() == this) audio::Mixer::SetCurrent(nullptr);
  slots_.fill(Slot{});
  active_.clear();
  previous_.clear();
  const std::lock_guard lock(mutex_);
  shared_.clear();
  fresh_ = false;
}

void AudioDevice::OnPlay(const audio::AudioSource& source) { starts_[&source] = {++nextId_, submits_}; }

void AudioDevice::OnStop(const audio::AudioSource& source) {
  const auto it = starts_.find(&source);
  if (it == starts_.end()) return;
  if (ReachedEnd(source)) ending_.push_back({{it->second.id, source.voice(), true}, kEndingFrames});
  starts_.erase(it);
}

void AudioDevice::Submit() {
  TakeBackgroundOpening(false);
  ++submits_;
  pending_.clear();
  for (const audio::AudioSource* s : audio::AudioSource::All()) {
    if (!s->isPlaying()) continue;
    // A source that started while another mixer was current gets its id now.
    Start& start = starts_[s];
    if (start.id == 0) start.id = ++nextId_;
    start.seen = submits_;
    pending_.push_back({start.id, s->voice(), false});
  }
  // Sources report their stops; this drops those that could not (destroyed, or stopped while
  // another mixer was current). Keys are compared, never followed.
  std::erase_if(starts_, [this](const auto& entry) { return entry.second.seen != submits_; });
  for (Ending& e : ending_) {
    pending_.push_back(e.playing);
    --e.framesLeft;
  }
  std::erase_if(ending_, [](const Ending& e) { return e.framesLeft <= 0; });
  Publish();
}

void AudioDevice::Submit(const std::vector<Playing>& playing) {
  pending_ = playing;
  Publish();
}

void AudioDevice::Feed(Stream& stream, bool loop) {
  audio::StreamBuffer& ring = *stream.buffer;
  const auto channels = static_cast<size_t>(ring.channels());
  const auto step = static_cast<size_t>(stream.decoder.info().frequency * kStreamStepSeconds);
  size_t want = std::min(ring.space(), step);
  bool rewound = false;
  while (want > 0) {
    decoded_.resize(want * channels);
    const size_t got = stream.decoder.Read(decoded_.data(), want);
    if (got == 0) {
      // The end: a looping clip starts over (once per Submit, so an empty stream cannot spin).
      if (!loop || rewound || !stream.decoder.Seek(0)) {
        if (!loop) ring.Finish();
        return;
      }
      rewound = true;
      continue;
    }
    ring.Write(decoded_.data(), got);
    want -= got;
  }
}

void AudioDevice::FeedStreams() {
  for (Playing& p : pending_) {
    const audio::ClipRef& clip = p.voice.clip;
    if (!clip || !clip->isStreamed()) continue;
    auto [it, added] = streams_.try_emplace(p.id);
    Stream& stream = it->second;
    if (added) {
      if (!stream.decoder.Open(clip->encoded())) {  // it was checked when loaded: not expected
        streams_.erase(it);
        continue;
      }
      const auto& info = stream.decoder.info();
      // A source that was already playing when this device took over starts where it is.
      if (p.voice.position > 0) stream.decoder.Seek(static_cast<size_t>(p.voice.position * info.frequency));
      stream.buffer = std::make_shared<audio::StreamBuffer>(
          static_cast<size_t>(info.frequency * kStreamAheadSeconds), info.channels);
    }
    Feed(stream, p.voice.loop && !p.ending);
    p.voice.stream = stream.buffer;
  }
  std::erase_if(streams_, [this](const auto& entry) {
    return std::none_of(pending_.begin(), pending_.end(), [&](const Playing& p) { return p.id == entry.first; });
  });
}

void AudioDevice::Publish() {
  FeedStreams();
  {
    const std::lock_guard lock(mutex_);
    shared_.swap(pending_);
    fresh_ = true;
  }
  // Either a snapshot the audio thread never took or one it gave back: its clips are released
  // here, on the main thread.
  pending_.clear();
}

void AudioDevice::TakeSnapshot() {
  {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !fresh_) return;
    previous_.swap(active_);
    active_.swap(shared_);
    fresh_ = false;
  }
  for (Slot& slot : slots_) {
    if (!slot.used) continue;
    if (const Playing* p = Find(active_, slot.id)) {
      slot.target = p->voice.volume;
      slot.voice.pitch = p->voice.pitch;
      slot.voice.loop = p->voice.loop && !p->ending;
    } else {
      slot.target = 0;
      slot.stopping = true;
    }
  }
  uint64_t newest = lastSeenId_;
  for (const Playing& p : active_) {
    newest = std::max(newest, p.id);
    // Ids the device has seen before belong to voices it plays or has finished: never restart them.
    if (p.id <= lastSeenId_ || p.ending) continue;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.used; });
    if (free == slots_.end()) continue;
    free->id = p.id;
    free->voice = p.voice;
    free->voice.volume = 1;
    // The clip's own attack shapes the start; only later changes of volume are smoothed.
    free->gain = free->target = p.voice.volume;
    free->stopping = false;
    free->used = true;
  }
  lastSeenId_ = newest;
}

void AudioDevice::MixSlot(Slot& slot, float* out, size_t frames) {
  const size_t channels = static_cast<size_t>(channels_);
  float* mixed = scratch_.data();
  std::fill_n(mixed, frames * channels, 0.0f);
  const bool alive = slot.voice.MixInto(mixed, frames, channels_, rate_);
  const float from = slot.gain;
  const float to = slot.stopping ? 0.0f : slot.target;
  const float step = (to - from) / static_cast<float>(frames);
  for (size_t f = 0; f < frames; ++f) {
    const float g = from + step * static_cast<float>(f + 1);
    for (size_t c = 0; c < channels; ++c) out[f * channels + c] += g * mixed[f * channels + c];
  }
  slot.gain = to;
  // The clip stays referenced by the current or the previous snapshot, so this never frees it.
  if (!alive || slot.stopping) slot = Slot{};
}

void AudioDevice::Mix(float* out, size_t frames) {
  TakeSnapshot();
  const size_t channels = static_cast<size_t>(channels_);
  std::fill_n(out, frames * channels, 0.0f);
  for (size_t done = 0; done < frames;) {
    const size_t chunk = std::min(kChunkFrames, frames - done);
    for (Slot& slot : slots_) {
      if (slot.used) MixSlot(slot, out + done * channels, chunk);
    }
    done += chunk;
  }
  for (size_t i = 0; i < frames * channels; ++i) out[i] = SoftClip(out[i]);
}

float AudioDevice::SoftClip(float x) {
  if (std::isnan(x)) return 0;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  constexpr float room = 1.0f - kKnee;
  return std::copysign(kKnee + room * std::tanh((a - kKnee) / room), x);
}

}  // namespace backend::sdl
