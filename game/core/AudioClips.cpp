#include "game/core/AudioClips.h"

#include <string>

#include "game/core/AudioManager.h"
#include "platform/audio/ClipCache.h"

namespace {

constexpr const char* kFolder = "Audio/";

// One clip field, or a list of `count` clips named <file>0, <file>1, ...
struct Entry {
  const char* file;
  audio::ClipRef AudioManager::*clip = nullptr;
  AudioManager::Clips AudioManager::*list = nullptr;
  int count = 0;
};

using M = AudioManager;

// Soundtrack entries 0 to 2 are the menus' tracks; the rest follow the fight's pace, so the list
// must reach the highest pace's range.
const Entry kEntries[] = {
    {"button", &M::buttonClip},
    {"scroll", &M::scrollClip},
    {"starting", &M::startingClip},
    {"ending", &M::endingClip},
    {"shield", &M::shieldClip},
    {"lightning", &M::lightningClip},
    {"slow", &M::slowClip},
    {"slowEnd", &M::slowEnd},
    {"slowContinued", &M::slowContinuedClip},
    {"swing", nullptr, &M::swingClips, 4},
    {"hitUnarmed", nullptr, &M::unarmedHitClips, 3},
    {"hitClaw", nullptr, &M::clawHitClips, 3},
    {"hitDagger", nullptr, &M::daggerHitClips, 3},
    {"hitSword", nullptr, &M::swordHitClips, 3},
    {"hitAxe", nullptr, &M::axeHitClips, 3},
    {"hitPolearm", nullptr, &M::polearmHitClips, 3},
    {"screamThug", nullptr, &M::thugScreamClips, 3},
    {"screamBlinker", nullptr, &M::blinkerScreamClips, 3},
    {"screamBrute", nullptr, &M::bruteScreamClips, 3},
    {"track", nullptr, &M::soundtrackList, 9},
};

}  // namespace

namespace {

// Every file of the table, in its order.
template <class Fn>
void ForEachFile(Fn&& fn) {
  for (const Entry& e : kEntries) {
    const std::string path = std::string(kFolder) + e.file;
    if (e.clip) fn(e, path, -1);
    for (int i = 0; i < e.count; ++i) fn(e, path + std::to_string(i), i);
  }
}

}  // namespace

void AudioClips::LoadInto(AudioManager& manager) {
  ForEachFile([&](const Entry& e, const std::string& path, int index) {
    if (e.clip) {
      manager.*e.clip = audio::ClipCache::Get(path);
      return;
    }
    AudioManager::Clips& list = manager.*e.list;
    if (index == 0) list.clear();
    list.push_back(audio::ClipCache::Get(path));
  });
}

void AudioClips::Request() {
  ForEachFile([](const Entry&, const std::string& path, int) { audio::ClipCache::Request(path); });
}
