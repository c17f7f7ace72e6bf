/*
 * Adds up to two objects to the dump, one for the watched run and one for the latest posted run.
 * Write reads the spectator's state and the check's status first and leaves a key out altogether
 * when there is nothing to tell, so Watch and LastRun can fill in their figures without testing
 * again.
 */
#include "game/scenes/WatchDump.h"

#include "game/online/RunChecks.h"
#include "game/online/Spectator.h"

namespace {

const char* StateName(Spectator::State state) {
  switch (state) {
    case Spectator::State::Off: return "off";
    case Spectator::State::Fetching: return "fetching";
    case Spectator::State::Playing: return "playing";
    case Spectator::State::Ended: return "ended";
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators can point at a
  // new state; only a value outside the enum gets here.
  return "off";
}

const char* StatusName(RunChecks::Status status) {
  switch (status) {
    case RunChecks::Status::None: return "none";
    case RunChecks::Status::Sending: return "sending";
    case RunChecks::Status::Pending: return "pending";
    case RunChecks::Status::Verified: return "verified";
    case RunChecks::Status::Rejected: return "rejected";
    case RunChecks::Status::Refused: return "refused";
    case RunChecks::Status::Held: return "held";
  }
  return "none";
}

json::Value Watch() {
  json::Value w = json::Value::MakeObject();
  w.Set("state", StateName(Spectator::state()));
  const Spectator::Run& run = Spectator::run();
  w.Set("run", run.id);
  w.Set("name", run.name);
  w.Set("score", run.score);
  w.Set("speed", Spectator::speed());
  w.Set("paused", Spectator::paused());
  w.Set("framesPlayed", static_cast<std::int64_t>(Spectator::framesPlayed()));
  w.Set("framesRecorded", static_cast<std::int64_t>(Spectator::framesRecorded()));
  // "matched" is written only together with "played": a dump without it says that there is no
  // result yet, not that the figures differed.
  if (const auto played = Spectator::played()) {
    w.Set("played", SummaryJson(*played));
    w.Set("matched", Spectator::matched());
  }
  if (const ReplayFile::Summary* recorded = Spectator::recorded()) w.Set("recorded", SummaryJson(*recorded));
  return w;
}

json::Value LastRun(const RunChecks::Check& check) {
  json::Value l = json::Value::MakeObject();
  l.Set("status", StatusName(check.status));
  l.Set("run", check.run);
  l.Set("score", check.score);
  l.Set("place", check.place);
  l.Set("reason", check.reason);
  l.Set("text", RunChecks::Describe(check));
  return l;
}

}  // namespace

void WatchDump::Write(json::Value& dump) {
  if (Spectator::state() != Spectator::State::Off) dump.Set("watch", Watch());
  if (const RunChecks::Check& check = RunChecks::Latest(); check.status != RunChecks::Status::None)
    dump.Set("lastRun", LastRun(check));
}
