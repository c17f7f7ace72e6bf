#pragma once
// The verifier's work loop: take a queued run, play it back, record the finding, until stopped.
// Counts what it found for /metrics.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "app/verifier/RunCheck.h"
#include "app/verifier/VerifierStore.h"

namespace verifier {

struct VerifierSettings {
  std::string owner;             // this verifier's name in the leases: unique among the verifiers
  std::int64_t leaseMs = 60'000;  // a run this verifier took and never finished returns after it
  int pollMs = 200;              // how often an empty queue is looked at again
  int maxAttempts = 3;
  long maxRuns = -1;             // stop after this many findings (-1: never)
};

class Verifier {
 public:
  Verifier(VerifierStore& store, const RunCheck& check, VerifierSettings settings);

  // Works until Stop (or maxRuns findings); returns the findings recorded.
  long Run();
  // Takes and checks one run if one is queued; false when the queue was empty.
  bool Once();
  // Safe from any thread.
  void Stop();
  std::string MetricsText() const;

 private:
  VerifierStore& store_;
  const RunCheck& check_;
  VerifierSettings settings_;
  std::atomic<bool> stop_{false};
  std::mutex waitMutex_;
  std::condition_variable wake_;
  mutable std::mutex countsMutex_;
  std::map<std::string, std::uint64_t> rejected_;  // by the reason's kind
  std::uint64_t verified_ = 0, inhuman_ = 0, lostLeases_ = 0;
  double simulatedSeconds_ = 0;
  long findings_ = 0;
};

}  // namespace verifier
