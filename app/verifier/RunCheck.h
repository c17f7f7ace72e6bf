#pragma once
// What a verifier finds of one posted run: its replay played back here must reach the score,
// kills, waves and end state it recorded and its player posted, from a saved state that agrees
// with what the player posted beside it, within the time it was recorded in.
#include <string>

#include "app/verifier/VerifierStore.h"
#include "game/replay/ReplayFile.h"

namespace verifier {

class RunCheck {
 public:
  // `contentVersion`: the content this process plays (runs of another cannot come out the same).
  // `clockSkewMs`: how far a phone's clock may be from the server's.
  RunCheck(std::string contentVersion, std::int64_t clockSkewMs);

  // Plays the run back (Playback::PrepareProcess first) and says whether it stands, and why not.
  // `simulatedSeconds` gains the play time of the run, when it was played.
  Finding Check(const QueuedRun& run, double* simulatedSeconds = nullptr) const;

 private:
  // Why the replay cannot stand before it is even played (its content, its length against the
  // time it was recorded in); empty when it may be played.
  std::string Unplayable(const ReplayFile& replay, std::int64_t postedMs) const;

  std::string contentVersion_;
  std::int64_t clockSkewMs_;
};

}  // namespace verifier
