/*
 * Adds, removes and lists console operators from the command line, working directly on the
 * database. RunOperatorCommand checks the words, the name and the options before it opens the
 * store, so a mistyped command touches no database. Add then asks for the password, checks its
 * length and stores its hash. Results go to `out`, prompts and errors to `err`. The exit code is 0
 * for success, 2 for unusable arguments or a password of the wrong length, and 1 for other
 * failures.
 */
#include "servers/gameserver/console/OperatorCommand.h"

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "servers/common/Options.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/Password.h"

namespace gameserver {
namespace {

const char* kUsage =
    "usage: dravo-gameserver operator add NAME | remove NAME | list [--db URL]\n"
    "  --db  the game server's database (DRAVO_GAMESERVER_DB; default as the server's)\n";

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Nothing is returned only when input ends before a byte was read. An empty line gives an empty
// string, and a last line without a newline still counts.
std::optional<std::string> ReadLine(std::FILE* in) {
  std::string line;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\n') return line;
    line.push_back(static_cast<char>(c));
    // Stops two bytes past the limit, so an overlong line stays too long even after AskPassword
    // drops a carriage return. Add then refuses it instead of accepting a shortened password.
    if (line.size() > kMaxPasswordBytes + 1) break;  // no reason to read further
  }
  if (line.empty()) return std::nullopt;
  return line;
}

// Echo is turned off on the terminal while the line is typed, and back on whatever happens.
std::optional<std::string> ReadHidden(std::FILE* in, std::FILE* err, const char* prompt) {
  std::fputs(prompt, err);
  std::fflush(err);
  const int fd = fileno(in);
  termios saved{};
  // Reading the settings fails when input is not a terminal; then nothing is switched off or
  // restored.
  const bool tty = tcgetattr(fd, &saved) == 0;
  if (tty) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  auto line = ReadLine(in);
  if (tty) {
    tcsetattr(fd, TCSAFLUSH, &saved);
    // The operator's Enter was not echoed, so the line is ended here.
    std::fputc('\n', err);
  }
  return line;
}

// The password, or nothing with the reason in `why`.
std::optional<std::string> AskPassword(std::FILE* in, std::FILE* err, const char** why) {
  *why = "no password given";
  // Piped input is read as one line, without prompt or repetition. A Windows line ending loses its
  // carriage return, which would otherwise become part of the password.
  if (!isatty(fileno(in))) {
    auto line = ReadLine(in);
    if (line && !line->empty() && line->back() == '\r') line->pop_back();
    return line;
  }
  auto first = ReadHidden(in, err, "password: ");
  if (!first) return std::nullopt;
  auto second = ReadHidden(in, err, "again: ");
  if (!second || *second != *first) {
    *why = "the two passwords differ";
    return std::nullopt;
  }
  return first;
}

// The name in brackets cannot be mistaken for an operator added here, because ValidOperatorName
// refuses brackets and spaces.
AuditRecord CommandAudit(const char* action, const std::string& name) {
  return AuditRecord{"(command line)", action, "operator " + name, NowMs()};
}

int Add(ConsoleStore& store, const std::string& name, std::FILE* in, std::FILE* out, std::FILE* err) {
  const char* why = "";
  auto password = AskPassword(in, err, &why);
  if (!password) {
    std::fprintf(err, "operator: %s; nothing was changed\n", why);
    return 1;
  }
  if (password->size() < kMinPasswordBytes || password->size() > kMaxPasswordBytes) {
    std::fprintf(err, "operator: a password is %zu to %zu bytes long\n", kMinPasswordBytes, kMaxPasswordBytes);
    return 2;
  }
  // An existing operator keeps the old password: the store reports false and changes nothing.
  if (!store.AddOperator(name, HashPassword(*password), CommandAudit("operator add", name))) {
    std::fprintf(err, "operator: \"%s\" exists already (remove it first to set a new password)\n", name.c_str());
    return 1;
  }
  std::fprintf(out, "operator %s added\n", name.c_str());
  return 0;
}

}  // namespace

bool ValidOperatorName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

int RunOperatorCommand(int count, const char* const* args, const std::string& defaultDb, std::FILE* in,
                       std::FILE* out, std::FILE* err) {
  std::vector<std::string> words;
  int i = 0;
  // Words before the first one starting with "--" are the command; the rest go to the option
  // parser. "add ann --db URL" gives the words "add" and "ann".
  for (; i < count && std::string(args[i]).rfind("--", 0) != 0; ++i) words.emplace_back(args[i]);
  const std::string verb = words.empty() ? "" : words[0];
  const bool named = verb == "add" || verb == "remove";
  if (!(named && words.size() == 2) && !(verb == "list" && words.size() == 1)) {
    std::fputs(kUsage, err);
    return 2;
  }
  if (named && !ValidOperatorName(words[1])) {
    std::fputs("operator: a name is 1 to 32 lower-case letters, digits, '.', '_' or '-'\n", err);
    return 2;
  }
  servers::Options options("GAMESERVER", {"db"});
  // The parser gets an array laid out like argv, so a program name fills the first place.
  std::vector<const char*> rest{"dravo-gameserver"};
  for (; i < count; ++i) rest.push_back(args[i]);
  std::string error;
  if (!options.Parse(static_cast<int>(rest.size()), rest.data(), &error)) {
    std::fprintf(err, "operator: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const std::string db = options.Get("db").value_or(defaultDb);
  if (!sql::IsKnownUrl(db)) {
    std::fputs("operator: --db must be sqlite:PATH or postgresql://...\n", err);
    return 2;
  }
  try {
    ConsoleStore store(db, 1);
    if (verb == "add") return Add(store, words[1], in, out, err);
    if (verb == "remove") {
      if (!store.RemoveOperator(words[1], CommandAudit("operator remove", words[1]))) {
        std::fprintf(err, "operator: there is no operator \"%s\"\n", words[1].c_str());
        return 1;
      }
      std::fprintf(out, "operator %s removed, and their sessions ended\n", words[1].c_str());
      return 0;
    }
    // Only "list" can get here, as other verbs were refused or have returned above.
    for (const OperatorInfo& o : store.Operators()) std::fprintf(out, "%s\n", o.name.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(err, "operator: %s\n", e.what());
    return 1;
  }
}

}  // namespace gameserver
