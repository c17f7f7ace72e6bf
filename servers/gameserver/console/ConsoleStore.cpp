/*
 * Keeps the console's operators, their sessions, the audit trail and the running counters, over a
 * connection pool of its own. A change to operators or sessions made on someone's behalf is
 * written in one transaction with its audit record, so neither is stored without the other. The
 * counters and the clearing of expired sessions are single statements and leave no record.
 */
#include "servers/gameserver/console/ConsoleStore.h"

#include "servers/gameserver/Schema.h"

namespace gameserver {

using sql::Transaction;
using Mode = sql::Transaction::Mode;

// The migration runs before the constructor returns, so no method here can reach the database
// ahead of it.
ConsoleStore::ConsoleStore(const std::string& url, int connections) : pool_(url, connections) {
  auto db = pool_.Acquire();
  MigrateSchema(*db);
}

// A name already taken leaves the existing operator and password hash as they are and returns
// false, with nothing audited. The creation time is the audit record's own, so the two agree.
bool ConsoleStore::AddOperator(const std::string& name, const std::string& passwordHash, const AuditRecord& audit) {
  auto db = pool_.Acquire();
  Transaction tx(*db, Mode::Write);
  if (db->Run("INSERT INTO operators (name, password_hash, created_ms) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
              {name, passwordHash, audit.atMs})
          .affected == 0)
    return false;
  InsertAudit(*db, audit);
  tx.Commit();
  return true;
}

bool ConsoleStore::RemoveOperator(const std::string& name, const AuditRecord& audit) {
  auto db = pool_.Acquire();
  Transaction tx(*db, Mode::Write);
  if (db->Run("DELETE FROM operators WHERE name = ?", {name}).affected == 0) return false;
  // FindSession already ignores sessions without an operator, but adding the same name again would
  // bring unexpired ones back to life.
  db->Run("DELETE FROM console_sessions WHERE operator = ?", {name});
  InsertAudit(*db, audit);
  tx.Commit();
  return true;
}

std::vector<OperatorInfo> ConsoleStore::Operators() {
  auto db = pool_.Acquire();
  std::vector<OperatorInfo> out;
  for (const auto& r : db->Run("SELECT name, created_ms FROM operators ORDER BY name").rows)
    out.push_back({r.Text(0), r.Int(1)});
  return out;
}

std::optional<std::string> ConsoleStore::PasswordHashOf(const std::string& name) {
  auto db = pool_.Acquire();
  auto rows = db->Run("SELECT password_hash FROM operators WHERE name = ?", {name}).rows;
  if (rows.empty()) return std::nullopt;
  return rows[0].Text(0);
}

void ConsoleStore::OpenSession(const std::string& idHash, const ConsoleSession& session, const AuditRecord& audit) {
  auto db = pool_.Acquire();
  Transaction tx(*db, Mode::Write);
  db->Run("INSERT INTO console_sessions (id_hash, operator, csrf, expires_ms) VALUES (?, ?, ?, ?)",
          {idHash, session.operatorName, session.csrf, session.expiresMs});
  InsertAudit(*db, audit);
  tx.Commit();
}

// The join makes a session count only while its operator exists. Expiry is strict: a session with
// expires_ms 1000 is found at 999 and no longer at 1000, the moment from which
// ForgetSessionsBefore deletes it.
std::optional<ConsoleSession> ConsoleStore::FindSession(const std::string& idHash, std::int64_t nowMs) {
  auto db = pool_.Acquire();
  auto rows = db->Run(
                    "SELECT s.operator, s.csrf, s.expires_ms FROM console_sessions s "
                    "JOIN operators o ON o.name = s.operator WHERE s.id_hash = ? AND s.expires_ms > ?",
                    {idHash, nowMs})
                  .rows;
  if (rows.empty()) return std::nullopt;
  return ConsoleSession{rows[0].Text(0), rows[0].Text(1), rows[0].Int(2)};
}

void ConsoleStore::CloseSession(const std::string& idHash, const AuditRecord& audit) {
  auto db = pool_.Acquire();
  Transaction tx(*db, Mode::Write);
  // Closing a session that is already gone changes nothing and adds no audit record.
  if (db->Run("DELETE FROM console_sessions WHERE id_hash = ?", {idHash}).affected > 0) InsertAudit(*db, audit);
  tx.Commit();
}

std::int64_t ConsoleStore::ForgetSessionsBefore(std::int64_t nowMs) {
  auto db = pool_.Acquire();
  return db->Run("DELETE FROM console_sessions WHERE expires_ms <= ?", {nowMs}).affected;
}

void ConsoleStore::AddToHour(const std::string& name, std::int64_t hour, std::int64_t n) {
  auto db = pool_.Acquire();
  // The database does the adding, so servers counting the same hour do not overwrite each other: 5
  // and then 3 leave 8. It needs a unique key on (name, hour), as AddOffers needs one on (day,
  // ad_app_id).
  db->Run("INSERT INTO hourly_counts (name, hour, n) VALUES (?, ?, ?) "
          "ON CONFLICT (name, hour) DO UPDATE SET n = hourly_counts.n + excluded.n",
          {name, hour, n});
}

void ConsoleStore::AddOffers(std::int64_t adAppId, std::int64_t day, std::int64_t n) {
  auto db = pool_.Acquire();
  db->Run("INSERT INTO promotion_offers (day, ad_app_id, n) VALUES (?, ?, ?) "
          "ON CONFLICT (day, ad_app_id) DO UPDATE SET n = promotion_offers.n + excluded.n",
          {day, adAppId, n});
}

std::vector<AuditRow> ConsoleStore::Audit(const AuditCursor& after, const std::string& operatorName, int limit) {
  auto db = pool_.Acquire();
  std::string where = after.id.empty() ? "1 = 1" : "(at_ms, id) < (?, ?)";
  sql::Params params;
  // This assignment replaces the whole list, so it has to come before the operator and the limit
  // are appended.
  if (!after.id.empty()) params = {after.atMs, after.id};
  if (!operatorName.empty()) {
    where += " AND operator = ?";
    params.emplace_back(operatorName);
  }
  params.emplace_back(std::int64_t{limit});
  std::vector<AuditRow> out;
  // The columns are not in AuditRecord's order: the time, read first, goes last into the record,
  // and the id stays outside it.
  for (const auto& r : db->Run("SELECT at_ms, id, operator, action, details FROM audit WHERE " + where +
                                   " ORDER BY at_ms DESC, id DESC LIMIT ?",
                               params)
                           .rows)
    out.push_back({AuditRecord{r.Text(2), r.Text(3), r.Text(4), r.Int(0)}, r.Text(1)});
  return out;
}

}  // namespace gameserver
