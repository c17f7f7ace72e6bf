#pragma once
// Command-line options of a server, each also read from an environment variable:
// `--listen HOST:PORT` or DRAVO_<PROGRAM>_LISTEN. The command line wins over the environment.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace servers {

class Options {
 public:
  // `program` names the environment prefix ("GAMESERVER" → DRAVO_GAMESERVER_...); `known`
  // lists the option names without dashes ("listen", "db").
  Options(std::string program, std::vector<std::string> known);

  // Reads argv; false (and `error` set) on an unknown option or one without a value.
  bool Parse(int argc, const char* const* argv, std::string* error);
  // The option's value from the command line, else from the environment, else empty.
  std::optional<std::string> Get(const std::string& name) const;
  // The environment variable of an option ("db" → "DRAVO_GAMESERVER_DB").
  std::string EnvName(const std::string& name) const;
  bool helpAsked() const { return help_; }
  // What a server's main does with its command line: nothing when it parses and asks for no
  // help; else the exit status after printing the error and `usage` (2), or `usage` alone (0).
  std::optional<int> ParseOrExit(int argc, const char* const* argv, const char* usage);

 private:
  std::string program_;
  std::vector<std::string> known_;
  std::map<std::string, std::string> given_;
  bool help_ = false;
};

// The user's data directory for server files: $XDG_DATA_HOME/dravo, else ~/.local/share/dravo.
std::string UserDataDir();

// Splits "HOST:PORT" (or "[v6]:PORT"); false when the port is missing or not 0..65535. Port 0
// asks the system for a free one (the server logs which).
bool SplitHostPort(const std::string& text, std::string* host, int* port);

}  // namespace servers
