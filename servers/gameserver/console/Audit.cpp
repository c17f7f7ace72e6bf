#include "servers/gameserver/console/Audit.h"

#include "servers/gameserver/Credentials.h"

namespace gameserver {

void InsertAudit(sql::Connection& db, const AuditRecord& record) {
  // The random id keeps two changes of one millisecond apart and orders the pages' keyset.
  db.Run("INSERT INTO audit (at_ms, id, operator, action, details) VALUES (?, ?, ?, ?, ?)",
         {record.atMs, NewRewardId(), record.operatorName, record.action, record.details});
}

}  // namespace gameserver
