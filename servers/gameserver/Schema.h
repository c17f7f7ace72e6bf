#pragma once
// Creates the game server's tables, or brings an older schema up to date, once across every
// server that starts on the database at the same time.
#include "servers/common/Sql.h"

namespace gameserver {

inline constexpr int kSchemaVersion = 11;

// `target` below the current version leaves a database as an older server made it (tests of the
// migrations).
void MigrateSchema(sql::Connection& connection, int target = kSchemaVersion);

}  // namespace gameserver
