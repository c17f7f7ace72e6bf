#pragma once
// The verifier's side of the game server's store: the queue of posted runs. A verifier takes the
// oldest pending run nobody holds, with a lease; several verifiers on one PostgreSQL database
// each take a different run (a locked row is skipped), and a run whose verifier died returns
// to the queue once its lease has run out. On SQLite one verifier runs beside the server.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "servers/common/ConnectionPool.h"

namespace verifier {

// A run taken from the queue, with what its player posted beside it.
struct QueuedRun {
  std::string id;
  std::int64_t score = 0, multiplier = 0;
  std::string itemsList;
  std::int64_t postedMs = 0;
  int attempts = 0;     // takes so far, this one included
  std::string replay;   // compressed, as posted
};

enum class Verdict { Verified, Rejected };

struct Finding {
  Verdict verdict = Verdict::Rejected;
  std::string reason;  // for a rejection: "different result", "claimed state", ...
  bool inhuman = false;
};

class VerifierStore {
 public:
  // Throws sql::Error when the database cannot be opened or is older than the runs' schema.
  explicit VerifierStore(const std::string& url);

  // The oldest pending run whose lease is free, now held by `owner` until `nowMs + leaseMs`.
  // Runs taken `maxAttempts` times without a finding (each take killed its verifier) are
  // rejected as damaged first.
  std::optional<QueuedRun> Take(const std::string& owner, std::int64_t nowMs, std::int64_t leaseMs, int maxAttempts);
  // Records the finding of a run `owner` holds (a rejected run's replay is dropped); false when
  // it no longer does (its lease ran out
  // and another verifier took the run, or the day closed without it) and nothing changed.
  bool Finish(const std::string& id, const std::string& owner, const Finding& finding, std::int64_t nowMs);
  // Pending runs, whoever holds them.
  std::int64_t Pending();

 private:
  sql::ConnectionPool pool_;
};

}  // namespace verifier
