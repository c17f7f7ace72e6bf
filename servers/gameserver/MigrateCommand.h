#pragma once
// `dravo-gameserver migrate --db URL`: brings a database an older server made up to this
// server's schema before the new servers start on it, and says what it found and did. A
// database of a newer server is refused and left as it is.
#include <cstdio>

namespace gameserver {

// `args` are the words after "migrate". Returns the exit status: 0 when the database is (now)
// current, 1 when it cannot be migrated (the reason on `err`), 2 for bad arguments.
int RunMigrateCommand(int count, const char* const* args, std::FILE* out, std::FILE* err);

}  // namespace gameserver
