#pragma once
// The files of a data directory around the preference file, looked after before SQLite opens it:
// whether a store was kept here before, putting a damaged or emptied file aside under a new name
// (never deleting it), swapping a rebuilt file in, and undoing what a run on a read-only file
// left behind. Internal to the stores; the caller holds the directory's lock.
#include <filesystem>
#include <string>

namespace prefs {

class PrefsFiles {
 public:
  enum class DatabaseState { Missing, Empty, Present };

  // `database` is the preference file; its key and lock files sit beside it.
  PrefsFiles(std::filesystem::path database, std::filesystem::path keyFile,
             std::filesystem::path lockFile);

  const std::filesystem::path& Database() const { return database_; }
  // Where a file is rebuilt before it takes the preference file's place.
  std::filesystem::path RebuildPath() const;
  // Missing; zero bytes with no write-ahead log to replay (SQLite writes a header as soon as it
  // makes a file, so a store is never empty); or anything else.
  DatabaseState State() const;
  // True when an earlier Open used this directory: the key file or the lock file is there. Ask
  // before taking the lock, which makes the lock file.
  bool UsedBefore() const;
  // True when the key file is there.
  bool HasKeyFile() const;

  // Renames the preference file with its -wal and -shm, whichever are there, to
  // "prefs.db.damaged-<UTC time>" (then "-2", "-3" ... while taken). The new name, or empty when
  // nothing was there; empty with `error` set when a rename failed.
  std::filesystem::path SetAside(std::string& error) const;
  // Puts the closed, finished file at `rebuilt` in the place of the closed preference file, which
  // keeps its content under a new name as with SetAside; a crash at any point leaves one of the
  // two at the preference file's name. The new name of the old file, or empty with `error` set.
  std::filesystem::path Replace(const std::filesystem::path& rebuilt, std::string& error) const;
  // A run on a read-only preference file leaves its -wal and -shm read-only as well, and once the
  // file is writable again SQLite would fail every write. While the file is writable, gives them
  // back the write permission. The names it mended and those it could not, for one log line;
  // empty when nothing needed it.
  std::string MendReadOnlyLeftovers() const;

  // Makes renames in `directory` durable.
  static void SyncDirectory(const std::filesystem::path& directory);

 private:
  std::filesystem::path AsideName() const;

  std::filesystem::path database_;
  std::filesystem::path keyFile_;
  std::filesystem::path lockFile_;
};

}  // namespace prefs
