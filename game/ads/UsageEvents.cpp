/*
 * Passes each event name straight to the analytics service.
 */
#include "game/ads/UsageEvents.h"

#include "platform/analytics/Analytics.h"

void UsageEvents::Record(const char* name) { analytics::Analytics::CustomEvent(name); }
