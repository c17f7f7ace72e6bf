#pragma once
// `dravo-gameserver operator add NAME | remove NAME | list [--db URL]`: the console's operator
// accounts. `add` asks for the password twice without echo on a terminal, and reads one line
// from standard input otherwise (scripts, tests); only its Argon2id hash is stored.
#include <cstdio>
#include <string>

namespace gameserver {

// `args` are the words after "operator"; `defaultDb` is the server's own default. Returns the
// exit status: 0 done, 1 refused (a name taken or unknown, a database that cannot be opened),
// 2 bad arguments; the reason on `err`.
int RunOperatorCommand(int count, const char* const* args, const std::string& defaultDb, std::FILE* in,
                       std::FILE* out, std::FILE* err);

// Operator names: 1 to 32 lower-case letters, digits, '.', '_' or '-'.
bool ValidOperatorName(const std::string& name);

}  // namespace gameserver
