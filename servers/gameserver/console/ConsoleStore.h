#pragma once
// What the console keeps of its own: operator accounts, their sessions and the audit table, in
// the game server's database. Every change writes its audit row in the same transaction. Safe
// from many threads and from several servers on one database.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "servers/common/ConnectionPool.h"
#include "servers/gameserver/console/Audit.h"

namespace gameserver {

struct OperatorInfo {
  std::string name;
  std::int64_t createdMs = 0;
};

struct ConsoleSession {
  std::string operatorName;
  std::string csrf;  // the token every change must carry in its form
  std::int64_t expiresMs = 0;
};

struct AuditRow {
  AuditRecord record;
  std::string id;
};

// The audit table's page that starts after (atMs, id) going back in time; an empty id: newest.
struct AuditCursor {
  std::int64_t atMs = 0;
  std::string id;
};

class ConsoleStore {
 public:
  // Opens the database ("sqlite:PATH" or "postgresql://..."), bringing the schema up to date.
  // Throws sql::Error.
  ConsoleStore(const std::string& url, int connections);

  // False when an operator of that name exists already (nothing changes).
  bool AddOperator(const std::string& name, const std::string& passwordHash, const AuditRecord& audit);
  // Ends their sessions too; false when there was no such operator.
  bool RemoveOperator(const std::string& name, const AuditRecord& audit);
  std::vector<OperatorInfo> Operators();
  std::optional<std::string> PasswordHashOf(const std::string& name);

  // Sessions are kept by the hash of the cookie's value, never the value itself.
  void OpenSession(const std::string& idHash, const ConsoleSession& session, const AuditRecord& audit);
  // The session while it has not expired at `nowMs`, and its operator still exists.
  std::optional<ConsoleSession> FindSession(const std::string& idHash, std::int64_t nowMs);
  void CloseSession(const std::string& idHash, const AuditRecord& audit);
  std::int64_t ForgetSessionsBefore(std::int64_t nowMs);

  // Up to `limit` rows, newest first, of one operator when `operatorName` is not empty.
  std::vector<AuditRow> Audit(const AuditCursor& after, const std::string& operatorName, int limit);

  // Adds `n` to the hour's counter of `name` (the console's charts).
  void AddToHour(const std::string& name, std::int64_t hour, std::int64_t n);
  // Adds `n` to the day's offers of the promotion of application `adAppId`.
  void AddOffers(std::int64_t adAppId, std::int64_t day, std::int64_t n);

  sql::ConnectionPool& pool() { return pool_; }

 private:
  sql::ConnectionPool pool_;
};

}  // namespace gameserver
