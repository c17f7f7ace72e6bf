#pragma once
// Runs one of the server's operator commands in the test's process and keeps what it printed.
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct CommandOutput {
  int status;
  std::string out, err;
};

inline std::string ReadAndClose(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// `command` is a Run...Command function of the server: (count, args, out, err) → status.
template <class Command>
CommandOutput RunCommand(Command command, std::vector<const char*> args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int status = command(static_cast<int>(args.size()), args.data(), out, err);
  return {status, ReadAndClose(out), ReadAndClose(err)};
}

}  // namespace test_support
