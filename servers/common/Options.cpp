/*
 * Collects a server's arguments into a map by option name and answers lookups from that map first,
 * then from the environment. Get sees command-line values only once Parse has stored them, and
 * ParseOrExit turns Parse's outcome into an exit status. Names are checked against the known list
 * only on the command line.
 */
#include "servers/common/Options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace servers {

Options::Options(std::string program, std::vector<std::string> known)
    : program_(std::move(program)), known_(std::move(known)) {}

bool Options::Parse(int argc, const char* const* argv, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      *error = "unexpected argument \"" + arg + "\"";
      return false;
    }
    std::string name = arg.substr(2), value;
    auto eq = name.find('=');
    // Only the first '=' splits, so "--db=a=b" gives db the value "a=b".
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like: "--db --help" stores "--help" for db.
      value = argv[++i];
    } else {
      *error = "option --" + name + " needs a value";
      return false;
    }
    if (std::find(known_.begin(), known_.end(), name) == known_.end()) {
      *error = "unknown option --" + name;
      return false;
    }
    // A repeated option keeps its last value.
    given_[name] = value;
  }
  return true;
}

std::string Options::EnvName(const std::string& name) const {
  std::string env = "DRAVO_" + program_ + "_";
  for (char c : name) env += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return env;
}

std::optional<std::string> Options::Get(const std::string& name) const {
  // An empty value given as "--db=" still hides the environment, whereas an empty environment
  // variable counts as unset.
  if (auto it = given_.find(name); it != given_.end()) return it->second;
  if (const char* env = std::getenv(EnvName(name).c_str()); env && *env) return std::string(env);
  return std::nullopt;
}

std::string UserDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dravo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dravo";
  return ".";
}

bool SplitHostPort(const std::string& text, std::string* host, int* port) {
  // The last colon separates the port, so "[::1]:80" splits into "[::1]" and "80", and the
  // brackets are then dropped.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  std::string h = text.substr(0, colon), p = text.substr(colon + 1);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  // Five digits at most keep atoi from overflowing; 99999 still gets through here and is refused
  // by the range check.
  if (h.empty() || p.size() > 5 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int n = std::atoi(p.c_str());
  if (n > 65535) return false;
  *host = h;
  *port = n;
  return true;
}

std::optional<int> Options::ParseOrExit(int argc, const char* const* argv, const char* usage) {
  std::string error;
  // A parse error wins over a --help seen earlier on the line.
  if (!Parse(argc, argv, &error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), usage);
    return 2;
  }
  if (!help_) return std::nullopt;
  std::fputs(usage, stdout);
  return 0;
}

}  // namespace servers
