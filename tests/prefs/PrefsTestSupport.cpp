/*
 * Works on the store's files from outside it: raw bytes, separate SQLite connections and directory
 * listings, none of which go through the store's own code. The fixture opens the store in a
 * temporary directory of its own, and a change made with these helpers is seen by the store when a
 * test opens it again. Code that needs ordinary file permissions runs in a forked child, which
 * returns its answer through a pipe and its exit status.
 */
#include "tests/prefs/PrefsTestSupport.h"

#include <grp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"
#include "platform/prefs/Storage.h"

namespace prefs_test {

int CountLogLines(std::string_view fragment) {
  int count = 0;
  for (const auto& line : engine::Debug::Lines())
    count += line.text.find(fragment) != std::string::npos;
  return count;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExecSql(const std::filesystem::path& database, const std::string& sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from this function only, so the calling test carries on.
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in: " << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

std::string IntegrityCheck(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  // Without the create flag a missing file gives "cannot open" instead of being made empty and
  // found sound.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    answer = "cannot run";
    // Only the first row is read: a sound file gives the single row "ok", a damaged one starts
    // with its first problem.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return answer;
}

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Searching backwards from position 0 can match only at the start of the name.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

std::optional<std::string> RunBoundByPermissions(const std::filesystem::path& dir,
                                                 const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root) {
    // Ownership changes before the fork, while this process is still root; the directory itself
    // follows, since SQLite makes its side files there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
      if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return std::nullopt;
    if (::chown(dir.c_str(), kNobody, kNobody) != 0) return std::nullopt;
  }
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(answer[0]);
    // Groups go before the user, because after setuid the process may no longer change them.
    // Status 2 is kept for this failure and becomes nullopt in the parent.
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      _exit(2);
    const std::string text = body();
    const bool sent = ::write(answer[1], text.data(), text.size()) == ssize_t(text.size());
    _exit(sent ? 0 : 1);
  }
  ::close(answer[1]);
  // The pipe is drained before waitpid, as a child with an answer larger than the pipe holds would
  // otherwise block and never exit.
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed: " + text;
  return text;
}

void PrefsTest::SetUp() {
  unsetenv("DRAVO_PREFS_KEY");
  engine::Debug::SetEcho(false);
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "dravo-prefs-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  ASSERT_TRUE(prefs::Storage::Open(dir_));
  engine::Debug::ClearLog();
}

void PrefsTest::TearDown() {
  prefs::Storage::Close();
  unsetenv("DRAVO_PREFS_KEY");
  // The error code form keeps a failed removal from throwing out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void PrefsTest::Reopen() { ASSERT_TRUE(prefs::Storage::Open(dir_)); }

std::filesystem::path PrefsTest::DatabasePath() const {
  return dir_ / prefs::Storage::kDatabaseFile;
}
std::filesystem::path PrefsTest::KeyPath() const { return dir_ / prefs::Storage::kKeyFile; }

}  // namespace prefs_test
