#pragma once
// The leaderboard rewards the game has paid, by the id the game server gave each. A paid id
// stays in the protected store until the server has acknowledged it, and a few acknowledged ids
// stay after that, so that neither a later copy of the reward (an answer that overlapped the
// acknowledgement, or one that came while it was still on its way) nor a run after a crash pays
// it again. Saves join the caller's prefs::SaveBatch: keep the payment and MarkPaid in one.
#include <string>
#include <string_view>
#include <vector>

class RewardLedger {
 public:
  // How many acknowledged ids are remembered, the newest kept.
  static constexpr std::size_t kAcknowledgedKept = 16;

  // True for an id as the server makes them: 1 to 64 letters, digits, '-' or '_'.
  static bool ValidId(std::string_view id);
  // True when the reward with this id was paid (acknowledged or not).
  static bool WasPaid(const std::string& id);
  // Records the reward as paid and waiting for its acknowledgement.
  static void MarkPaid(const std::string& id);
  // The paid ids the server has not acknowledged yet, oldest first.
  static std::vector<std::string> Unacknowledged();
  // The server has the acknowledgement: the id moves to the acknowledged ones.
  static void MarkAcknowledged(const std::string& id);
};
