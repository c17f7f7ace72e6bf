/*
 * Looks after the preference database, key file and lock file by name, size and permissions,
 * without reading their contents. State and UsedBefore tell what is on disk; SetAside moves a
 * database away, and Replace also puts a rebuilt one in its place. Both get an unused name from
 * AsideName and finish by syncing the directory. SQLite finds a log by the database's name plus a
 * suffix, so each move takes the `-wal` and `-shm` files along under matching names.
 */
#include "platform/prefs/PrefsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace prefs {
namespace {

const char* const kLeftovers[] = {"-wal", "-shm"};

// Appends to the whole name, not as a new path component: `prefs.db` gives `prefs.db-wal`.
std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  return path.string() + suffix;
}

// lstat does not follow links, so a symbolic link with a missing target still counts as existing.
bool Exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Size of a regular file, -1 when there is none.
off_t SizeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

// Reads errno, so call it straight after the system call that failed.
std::string Failure(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// A missing source counts as success, which lets callers go through the leftovers without checking
// each.
bool MoveIfThere(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error) {
  if (!Exists(from) || ::rename(from.c_str(), to.c_str()) == 0) return true;
  error = Failure("cannot rename", from);
  return false;
}

}  // namespace

PrefsFiles::PrefsFiles(std::filesystem::path database, std::filesystem::path keyFile,
                       std::filesystem::path lockFile)
    : database_(std::move(database)),
      keyFile_(std::move(keyFile)),
      lockFile_(std::move(lockFile)) {}

// Sits in the database's own directory, because the rename in Replace cannot cross file systems.
std::filesystem::path PrefsFiles::RebuildPath() const { return WithSuffix(database_, ".rebuild"); }

PrefsFiles::DatabaseState PrefsFiles::State() const {
  if (!Exists(database_)) return DatabaseState::Missing;
  // A size of -1 (no log) and 0 (an empty log) are treated alike. A zero-byte database beside a
  // log with content is Present, since the log may hold its data.
  if (SizeOf(database_) == 0 && SizeOf(WithSuffix(database_, "-wal")) <= 0)
    return DatabaseState::Empty;
  return DatabaseState::Present;
}

// Either file is enough, even with the database gone; that tells a lost database from a first
// start.
bool PrefsFiles::UsedBefore() const { return HasKeyFile() || Exists(lockFile_); }

bool PrefsFiles::HasKeyFile() const { return Exists(keyFile_); }

std::filesystem::path PrefsFiles::AsideName() const {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = database_.string() + ".damaged-" + stamp;
  std::filesystem::path name = base;
  // rename silently replaces its target, so a taken name must be avoided: a second file within the
  // same second gets `-2`, the next `-3`. The log is checked too, as a move cut short may have
  // left one without its database.
  for (int n = 2; Exists(name) || Exists(WithSuffix(name, "-wal")); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

std::filesystem::path PrefsFiles::SetAside(std::string& error) const {
  const bool any = Exists(database_) || Exists(WithSuffix(database_, "-wal")) ||
                   Exists(WithSuffix(database_, "-shm"));
  // An empty path with `error` untouched means there was nothing to move; with `error` set, a move
  // failed.
  if (!any) return {};
  const std::filesystem::path aside = AsideName();
  // The log first, so that a crash in between never leaves it beside a file that is not its own.
  for (const char* suffix : kLeftovers) {
    if (!MoveIfThere(WithSuffix(database_, suffix), WithSuffix(aside, suffix), error)) return {};
  }
  if (!MoveIfThere(database_, aside, error)) return {};
  // Without this sync, a power cut could undo the renames.
  SyncDirectory(database_.parent_path());
  return aside;
}

std::filesystem::path PrefsFiles::Replace(const std::filesystem::path& rebuilt,
                                          std::string& error) const {
  // A log with bytes in it may hold commits that the main file lacks, so nothing is moved.
  if (SizeOf(WithSuffix(database_, "-wal")) > 0) {
    error = "the write-ahead log of " + database_.string() + " was not emptied";
    return {};
  }
  const std::filesystem::path aside = AsideName();
  // A second name for the old file first, so that the rename below replaces it in one step. Where
  // hard links are not supported, two renames leave a short moment without a preference file.
  if (::link(database_.c_str(), aside.c_str()) != 0 &&
      ::rename(database_.c_str(), aside.c_str()) != 0) {
    error = Failure("cannot keep aside", database_);
    return {};
  }
  // The old leftovers must go before the rebuilt file takes the name, or SQLite could pair it with
  // a log that belongs to the old one.
  for (const char* suffix : kLeftovers) {
    if (!MoveIfThere(WithSuffix(database_, suffix), WithSuffix(aside, suffix), error)) return {};
  }
  if (::rename(rebuilt.c_str(), database_.c_str()) != 0) {
    error = Failure("cannot put in place", rebuilt);
    return {};
  }
  SyncDirectory(database_.parent_path());
  return aside;
}

std::string PrefsFiles::MendReadOnlyLeftovers() const {
  struct stat info {};
  // A file that is read-only now keeps read-only leftovers: they are what it needs.
  if (::stat(database_.c_str(), &info) != 0 || ::access(database_.c_str(), W_OK) != 0) return {};
  std::string mended, stuck;
  for (const char* suffix : kLeftovers) {
    const std::filesystem::path path = WithSuffix(database_, suffix);
    // SizeOf is negative for a missing file and for anything but a regular one, so chmod is not
    // led through a symbolic link.
    if (SizeOf(path) < 0 || ::access(path.c_str(), R_OK | W_OK) == 0) continue;
    const std::string name = path.filename().string();
    // Copies the database's read and write bits and adds the owner's: 0755 gives 0644, and 0660
    // stays 0660.
    if (::chmod(path.c_str(), (info.st_mode & 0666) | S_IRUSR | S_IWUSR) == 0) {
      mended += (mended.empty() ? "" : " and ") + name;
    } else {
      stuck += (stuck.empty() ? "" : "; ") + name + ": " + std::strerror(errno);
    }
  }
  // Empty text tells the caller that there is nothing to report.
  if (mended.empty() && stuck.empty()) return {};
  std::string text;
  if (!mended.empty())
    text = mended + " left read-only by a run on a read-only " + database_.filename().string() +
           " made writable again";
  if (!stuck.empty()) {
    text += (text.empty() ? "" : "; ") +
            std::string(
                "still read-only, so saving fails until it "
                "is made writable or removed (") +
            stuck + ")";
  }
  return text;
}

void PrefsFiles::SyncDirectory(const std::filesystem::path& directory) {
  // A bare file name has an empty parent path, which stands for the current directory.
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing is best effort: the renames are already done, so a failure here is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace prefs
