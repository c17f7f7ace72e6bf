/*
 * Moves runs through their states in the database: pending, held under a lease, then verified or
 * rejected. Take marks a run with an owner and a time, and Finish accepts a finding just while
 * that owner is still on the row. A lease is not cleared when it runs out; the run simply becomes
 * eligible for the next Take. The pool is made for one connection, which each method acquires for
 * its own length.
 */
#include "app/verifier/VerifierStore.h"

#include "servers/common/Sql.h"

namespace verifier {
namespace {

using I = std::int64_t;
// The first schema with the runs' queue.
constexpr I kRunsSchema = 9;

}  // namespace

VerifierStore::VerifierStore(const std::string& url) : pool_(url, 1) {
  auto db = pool_.Acquire();
  // Stays 0 when the query fails, as on a database without the table, so that case ends in the
  // same refusal as an old schema.
  I version = 0;
  try {
    version = db->Run("SELECT MAX(version) FROM schema_version").rows.at(0).Int(0);
  } catch (const sql::Error&) {
  }
  if (version < kRunsSchema)
    throw sql::Error("the database has no queue of runs (schema version " + std::to_string(version) +
                     "): start a game server of this release on it first");
}

std::optional<QueuedRun> VerifierStore::Take(const std::string& owner, I nowMs, I leaseMs, int maxAttempts) {
  auto db = pool_.Acquire();
  // Rejecting the worn-out runs and taking the next one share a write transaction, so a run given
  // up here cannot be picked below.
  sql::Transaction tx(*db, sql::Transaction::Mode::Write);
  // A run every take of which ended without a finding stops the queue no longer.
  db->Run("UPDATE runs SET status = 'rejected', reason = 'damaged file: its playback never finished',"
          " verified_ms = ?, lease_owner = '', replay = NULL, kept = 0"
          " WHERE status = 'pending' AND lease_until < ? AND attempts >= ?",
          {nowMs, nowMs, I{maxAttempts}});
  const char* skipLocked = db->dialect() == sql::Dialect::Postgres ? " FOR UPDATE SKIP LOCKED" : "";
  // Choosing and marking are one statement, and RETURNING gives attempts with this take counted. A
  // lease taken at 1000 for 60000 ms ends at 61000, and the run can be taken again from 61001.
  auto rows = db->Run(std::string("UPDATE runs SET lease_owner = ?, lease_until = ?, attempts = attempts + 1"
                                  " WHERE id = (SELECT id FROM runs WHERE status = 'pending' AND lease_until < ?"
                                  " ORDER BY posted_ms, id LIMIT 1") +
                          skipLocked +
                          ") RETURNING id, score, multiplier, items_list, posted_ms, attempts, replay",
                      {owner, nowMs + leaseMs, nowMs})
                  .rows;
  // Commits even when no run was found, since the rejections above must be kept.
  tx.Commit();
  if (rows.empty()) return std::nullopt;
  const auto& r = rows[0];
  // The indexes follow the order of the RETURNING list; the two have to change together.
  return QueuedRun{r.Text(0), r.Int(1), r.Int(2), r.Text(3), r.Int(4), static_cast<int>(r.Int(5)), r.Text(6)};
}

bool VerifierStore::Finish(const std::string& id, const std::string& owner, const Finding& finding, I nowMs) {
  auto db = pool_.Acquire();
  // A rejected run is watched by nobody: its replay goes at once, its reason stays.
  const bool verified = finding.verdict == Verdict::Verified;
  // The status and owner in the WHERE clause are the guard: if another verifier has taken the run
  // or it is already settled, no row matches, affected is 0 and the late finding is dropped.
  return db->Run(std::string("UPDATE runs SET status = ?, reason = ?, inhuman = ?, verified_ms = ?, lease_owner = ''") +
                     (verified ? "" : ", replay = NULL, kept = 0") +
                     " WHERE id = ? AND status = 'pending' AND lease_owner = ?",
                 {std::string(verified ? "verified" : "rejected"), finding.reason, I{finding.inhuman ? 1 : 0}, nowMs,
                  id, owner})
             .affected == 1;
}

I VerifierStore::Pending() {
  auto db = pool_.Acquire();
  return db->Run("SELECT COUNT(*) FROM runs WHERE status = 'pending'").rows[0].Int(0);
}

}  // namespace verifier
