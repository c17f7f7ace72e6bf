#include "game/ads/UsageEvents.h"

#include "game/core/WatchMode.h"
#include "platform/analytics/Analytics.h"

void UsageEvents::Record(const char* name) {
  if (WatchMode::Active()) return;  // a watched run is not this player's play
  analytics::Analytics::CustomEvent(name);
}
