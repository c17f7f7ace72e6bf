#pragma once
// Shared by the preference store tests: a fresh data directory per test, raw access to the
// preference file, and log counting.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prefs_test {

// Number of kept log lines that contain `fragment`.
int CountLogLines(std::string_view fragment);
// The whole file as bytes; empty when it does not exist.
std::string ReadBytes(const std::filesystem::path& path);
// Runs `sql` on the preference file through a separate connection; fails the test on error.
void ExecSql(const std::filesystem::path& database, const std::string& sql);
// The answer of PRAGMA integrity_check ("ok" for a sound file).
std::string IntegrityCheck(const std::filesystem::path& database);
// The files in `dir` whose names start with `prefix`.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix);
// Runs `body` in a child process as a user whom file permissions bind (root is not bound by
// them: as root the child takes the "nobody" user, and `dir` is handed to it). The body's
// answer: empty for success, else what went wrong. Nullopt when no such user can be taken.
std::optional<std::string> RunBoundByPermissions(const std::filesystem::path& dir,
                                                 const std::function<std::string()>& body);

// Opens a fresh, empty data directory for each test and removes it afterwards. The key variable
// is cleared around each test so the key file is used unless a test sets it.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Closes and opens the same directory again, as a new run of the game would.
  void Reopen();
  std::filesystem::path DatabasePath() const;
  std::filesystem::path KeyPath() const;

  std::filesystem::path dir_;
};

}  // namespace prefs_test
