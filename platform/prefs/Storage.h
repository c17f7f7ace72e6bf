#pragma once
// Where PlayerPrefs and ProtectedPrefs keep their values: one SQLite file, prefs.db, in the data
// directory, with a table for each store, and for the protected store the key file prefs.key
// beside it unless DRAVO_PREFS_KEY (64 hex digits) supplies the key; the variable is read at Open.
// Until Open succeeds both stores live in memory only: the first use without any Open logs one
// warning, so unit tests of other code run without a directory. One process owns a directory at a
// time (values are read once at Open and served from memory): while one holds the lock file
// prefs.lock, Open in another process fails as above. All members are thread-safe.
//
// Damage is said in one error line and never silently reused or deleted: a preference file found
// missing or emptied where a store was kept, or without one of its tables, is kept aside as
// prefs.db.damaged-<UTC time> (a new file carries on with whatever is left), and its keys count
// as lost (ProtectedPrefs::WasLost). Protected entries that no key opens (another
// DRAVO_PREFS_KEY, a replaced or missing prefs.key) are left as they are on disk: the protected
// store then lives in memory only, and no new key file is made, until the right key is back.
#include <filesystem>

namespace prefs {

class Storage {
 public:
  static constexpr const char* kDatabaseFile = "prefs.db";
  static constexpr const char* kKeyFile = "prefs.key";
  static constexpr const char* kLockFile = "prefs.lock";

  // Closes any open store, then opens (creating them if needed) the directory, its preference file
  // and the protected store's key, and loads every value. On failure logs one error line and
  // leaves both stores empty in memory; returns whether the directory is in use. Calling it again
  // (same or another directory) reloads from disk.
  static bool Open(const std::filesystem::path& directory);
  // Closes the file; both stores are empty and in memory only until the next Open.
  static void Close();
  // True while a directory is open.
  static bool IsOpen();
  // The open directory, empty when none is.
  static std::filesystem::path Directory();

  // A scratch layer over both stores, for a recorded run that plays with saved values of its
  // own: from BeginScratch every change stays in memory and reports success, nothing reaches the
  // file, and EndScratch (or Close) puts back every value as it stood at BeginScratch. False,
  // changing nothing, when a layer is already on or a group of saves (SaveBatch) is open.
  static bool BeginScratch();
  static void EndScratch();
  static bool InScratch();

  // Why changes are not being kept on disk, for the player to be told.
  enum class SaveProblem {
    None,           // saving works, or no Open was tried (tests)
    InUse,          // another process holds the directory
    CannotOpen,     // the directory or its files cannot be made or opened (read-only, full, not a folder)
    WritesFailing,  // open, but the last write failed (a full disk, a file made read-only)
  };
  static SaveProblem Problem();
};

}  // namespace prefs
