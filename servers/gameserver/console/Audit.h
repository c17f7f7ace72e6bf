#pragma once
// One change an operator made, as the audit table keeps it. Every change is written in the
// transaction that makes it, so none happens without its row.
#include <cstdint>
#include <string>

#include "servers/common/Sql.h"

namespace gameserver {

struct AuditRecord {
  std::string operatorName;
  std::string action;   // a short verb: "ban", "unban", "rename", "sign-in" ...
  std::string details;  // what it touched, in words; never a secret
  std::int64_t atMs = 0;
};

// Adds the row inside the caller's transaction.
void InsertAudit(sql::Connection& db, const AuditRecord& record);

}  // namespace gameserver
