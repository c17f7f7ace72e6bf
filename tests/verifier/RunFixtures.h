#pragma once
// Real survival runs for the verifier's tests: recorded by the game program headless with its
// bot (once per seed and length in a test process), posted as the game posts a game over, and
// played back by a verifier in this process.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "../gameserver/ServerHarness.h"

namespace test_support {

struct RecordedRun {
  std::string document;   // the replay as the game wrote it
  std::int64_t score = 0;  // its recorded score
  std::string itemsList;  // the equipment the game posts with it
};

// A bot's run of `seconds` from a fresh saved state; fails the test when none was recorded.
const RecordedRun& Recorded(int seed, int seconds);

// `text` with the first `from` replaced by `to`; a failure when `from` is not there.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to);
// The document as if its recording began at `startMs` (ms since 1970, UTC).
std::string BegunAt(const std::string& document, std::int64_t startMs);

// Posts `document` compressed, as a game over does, with the run's own score and equipment
// unless the caller says otherwise.
Reply PostRun(Client& client, const Player& player, const std::string& document, std::int64_t score,
              const std::string& itemsList, std::int64_t multiplier = 0);

// Plays every queued run back in this process, as one verifier would, allowing phones' clocks
// `clockSkewMs`; returns how many it found.
int VerifyQueued(const std::string& dbUrl, std::int64_t clockSkewMs = 10'000);

// A verifier program of our own on `dbUrl`, its log in `log`, its leases two seconds long,
// allowing phones' clocks `clockSkewSeconds`.
pid_t StartVerifier(const std::string& dbUrl, const std::string& id, const std::string& log, int clockSkewSeconds = 10);

// The verifier's assets and content.
std::string AssetsDir();

// A server that ranks verified runs only, and the requests its tests make.
class RunsTest : public GameServerTest {
 protected:
  static gameserver::Config Config();
  // The recorded run as begun an hour before the server's clock.
  std::string Fresh(const RecordedRun& run) const;
  // Posts the fresh run for `p`, expecting it taken; its id.
  std::string Post(Client& client, const Player& p, const RecordedRun& run);
  Reply Status(Client& client, const Player& p, const std::string& run);
  // The row of `playerId` on the day's board, as `viewer` sees it; null when absent.
  static json::Value DailyRow(Client& client, const Player& viewer, const std::string& playerId);
  Player NewPlayer(Client& client);

 private:
  int devices_ = 0;
};

}  // namespace test_support
