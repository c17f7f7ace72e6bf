/*
 * Drives the queue: Run calls Once until it is stopped or has enough findings, and sleeps when
 * there is no work. Once takes a run under a lease, checks it, writes the finding back and then
 * counts it. The counters are shared with MetricsText under countsMutex_, which is not held during
 * a playback, so metrics can be read while a long run plays. Stop may come from another thread; it
 * ends the sleep at once but lets a run in progress finish.
 */
#include "app/verifier/Verifier.h"

#include <chrono>
#include <sstream>

#include "servers/common/Log.h"

namespace verifier {
namespace {

// Wall-clock time, since the leases in the store are compared with the clocks of other processes.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// "different result: ..." counts under "different result".
std::string KindOf(const std::string& reason) { return reason.substr(0, reason.find(':')); }

}  // namespace

Verifier::Verifier(VerifierStore& store, const RunCheck& check, VerifierSettings settings)
    : store_(store), check_(check), settings_(std::move(settings)) {}

long Verifier::Run() {
  // A negative maxRuns sets no limit. Runs whose lease was lost do not count towards it, as
  // findings_ grows just for findings that were kept.
  while (!stop_ && (settings_.maxRuns < 0 || findings_ < settings_.maxRuns)) {
    bool worked = false;
    try {
      worked = Once();
    } catch (const std::exception& e) {
      // worked is still false after an exception, so the loop waits pollMs before it tries again
      // instead of spinning on a failing database.
      servers::LogError(std::string("the queue of runs failed (tried again shortly): ") + e.what());
    }
    // While there are runs the next is taken without a pause.
    if (worked) continue;
    std::unique_lock lock(waitMutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(settings_.pollMs), [this] { return stop_.load(); });
  }
  return findings_;
}

bool Verifier::Once() {
  auto run = store_.Take(settings_.owner, NowMs(), settings_.leaseMs, settings_.maxAttempts);
  if (!run) return false;
  double seconds = 0;
  const Finding finding = check_.Check(*run, &seconds);
  const bool kept = store_.Finish(run->id, settings_.owner, finding, NowMs());
  std::lock_guard lock(countsMutex_);
  // Play time is counted even when the lease was lost, because the playback was done all the same.
  simulatedSeconds_ += seconds;
  // The store changed nothing in this case, so the finding is left out of the verdict counters.
  // The result is still true: a run was there, and Run should look for the next at once.
  if (!kept) {
    ++lostLeases_;
    servers::LogWarning("run " + run->id + ": its lease passed to another verifier before this one finished");
    return true;
  }
  ++findings_;
  if (finding.inhuman) ++inhuman_;
  if (finding.verdict == Verdict::Verified) {
    ++verified_;
    servers::LogInfo("run " + run->id + " verified: score " + std::to_string(run->score) +
                     (finding.inhuman ? " (input timing inhuman)" : ""));
  } else {
    ++rejected_[KindOf(finding.reason)];
    servers::LogInfo("run " + run->id + " rejected: " + finding.reason);
  }
  return true;
}

void Verifier::Stop() {
  stop_ = true;
  // Run may have tested stop_ and not yet be asleep. Taking its mutex first means the notification
  // cannot fall into that gap, where it would be lost until the poll ran out.
  std::lock_guard lock(waitMutex_);
  wake_.notify_all();
}

std::string Verifier::MetricsText() const {
  // One lock over the whole text keeps the counters consistent with each other.
  std::lock_guard lock(countsMutex_);
  std::ostringstream out;
  out << "# HELP dravo_verifier_runs_total Runs played back, by finding.\n"
         "# TYPE dravo_verifier_runs_total counter\n"
      << "dravo_verifier_runs_total{finding=\"verified\"} " << verified_ << "\n";
  for (const auto& [reason, n] : rejected_)
    out << "dravo_verifier_runs_total{finding=\"rejected\",reason=\"" << reason << "\"} " << n << "\n";
  out << "# HELP dravo_verifier_inhuman_input_total Runs whose input timing no hand keeps (a signal, not a verdict).\n"
         "# TYPE dravo_verifier_inhuman_input_total counter\n"
      << "dravo_verifier_inhuman_input_total " << inhuman_ << "\n"
      << "# HELP dravo_verifier_lost_leases_total Runs another verifier took over before this one finished.\n"
         "# TYPE dravo_verifier_lost_leases_total counter\n"
      << "dravo_verifier_lost_leases_total " << lostLeases_ << "\n"
      << "# HELP dravo_verifier_simulated_seconds_total Play time of the runs played back.\n"
         "# TYPE dravo_verifier_simulated_seconds_total counter\n"
      << "dravo_verifier_simulated_seconds_total " << simulatedSeconds_ << "\n";
  return out.str();
}

}  // namespace verifier
