#pragma once
// The analytics service: usage events recorded by name, without data, each with the signed-in
// player and the time. An event goes at once into the queue of the saved-state folder
// (EventQueue) and from there, in batches oldest first, to the game server's POST /events with
// the player's token. A batch leaves the queue only once the server has accepted it; a server
// that cannot be reached is tried again later, waiting longer each time. Each event carries an
// id the server counts once, so a batch sent again (the game stopped between the server's answer
// and the queue's update) is never counted twice.
//
// Wire format of a batch: a JSON array of {"id": text, "name": text, "time": ms since 1970},
// at most kBatchSize of them; the token names the player.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/EventQueue.h"

namespace analytics {

class Analytics {
 public:
  static constexpr std::size_t kBatchSize = 50;
  static constexpr float kFirstRetrySeconds = 2;
  static constexpr float kLastRetrySeconds = 120;

  // Records the event `name` (1 to 64 letters, digits, '_', '.', ':' or '-'; any other is
  // refused with a log line).
  static void CustomEvent(const std::string& name);
  // Opens the saved-state folder's queue (when it changed) and starts sending what earlier runs
  // left. The first CustomEvent does the same.
  static void Start();
  // The events not yet accepted, oldest first.
  static const std::vector<Event>& Pending();
  // Sends the next batch at the next frame, without waiting out a retry delay (tests).
  static void SendSoon();
  // Whether a batch is on its way.
  static bool Sending();
  static bool ValidName(std::string_view name);
  // Forgets the queue in memory and stops sending (tests, and a change of saved-state folder).
  static void Reset();
};

}  // namespace analytics
