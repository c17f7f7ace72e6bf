#include "platform/prefs/Storage.h"

#include <sodium.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/PrefsAccess.h"
#include "platform/prefs/PrefsCipher.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsFiles.h"
#include "platform/prefs/PrefsKey.h"
#include "platform/prefs/PrefsLock.h"

namespace prefs {
namespace {

const char* const kLabels[2] = {"plain", "protected"};

struct State {
  std::mutex mutex;
  PrefsLock lock;
  PrefsDatabase database;
  std::optional<PrefsCipher> cipher;
  PrefTable plain{PrefTableId::Plain, kLabels[0]};
  PrefTable protectedTable{PrefTableId::Protected, kLabels[1]};
  std::filesystem::path directory;
  bool openTried = false;
  bool warned = false;
  bool openFailed = false, heldElsewhere = false;  // the last Open's outcome, until Close
  // The open directory refuses new files: the file itself may still open, but the journal of
  // the first write cannot be made. Told before a write has had the chance to fail.
  bool readOnlyDirectory = false;
  int batchDepth = 0;  // SaveBatch objects alive; the outermost writes
  bool scratch = false;

  void EndScratchLocked() {
    if (!scratch) return;
    scratch = false;
    plain.EndScratch();
    protectedTable.EndScratch();
  }

  void CloseLocked() {
    EndScratchLocked();
    // The database commits an open batch as it closes.
    batchDepth = 0;
    plain.Detach();
    protectedTable.Detach();
    database.Close();
    lock.Release();
    cipher.reset();
    directory.clear();
  }

  // Empty on success, else the reason.
  std::string OpenLocked(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create the directory: " + ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return "it is not a directory";
    if (!PrefsCipher::Init()) return "the crypto library cannot start";
    const PrefsFiles files(dir / Storage::kDatabaseFile, dir / Storage::kKeyFile,
                           dir / Storage::kLockFile);
    const bool usedBefore = files.UsedBefore();
    std::string error = lock.Acquire(dir / Storage::kLockFile);
    if (!error.empty()) return error;
    const std::string mended = files.MendReadOnlyLeftovers();
    if (!mended.empty()) engine::Debug::LogWarning("preferences: " + mended);
    bool lost[2] = {false, false};
    error = OpenDatabase(files, usedBefore, lost);
    if (error.empty()) error = AttachTables(files, lost);
    if (error.empty()) directory = dir;
    return error;
  }

  // Opens the preference file with both tables. A file found missing or emptied where a store
  // was kept, or without one of its tables, is said in one error line and kept aside; `lost`
  // tells which tables were lost.
  std::string OpenDatabase(const PrefsFiles& files, bool usedBefore, bool lost[2]) {
    using FileState = PrefsFiles::DatabaseState;
    std::string error;
    const FileState state = files.State();
    if (state == FileState::Empty || (state == FileState::Missing && usedBefore)) {
      const std::filesystem::path aside = files.SetAside(error);
      if (!error.empty()) return error;
      ReportLostFile(files, state == FileState::Empty, usedBefore, aside);
      lost[0] = lost[1] = usedBefore;
    }
    error = database.Open(files.Database().string());
    PrefsDatabase::Contents contents;
    if (error.empty()) error = database.Inspect(contents);
    if (!error.empty()) return error;
    // A store gets both tables at once, before its key exists: a file without them is damaged,
    // unless its first run ended before it got that far.
    const bool complete = contents.hasTable[0] && contents.hasTable[1];
    if (state == FileState::Present && !complete && (!contents.empty || files.HasKeyFile())) {
      error = Rebuild(files, contents);
      if (!error.empty()) return error;
      for (int t = 0; t < 2; ++t) lost[t] = lost[t] || !contents.hasTable[t];
    }
    return database.CreateTables();
  }

  static void ReportLostFile(const PrefsFiles& files, bool empty, bool usedBefore,
                             const std::filesystem::path& aside) {
    std::string text =
        "preferences: " + files.Database().string() + (empty ? " is empty" : " is missing");
    if (usedBefore) {
      text += std::string(" although a store was kept in this directory (") +
              (files.HasKeyFile() ? Storage::kKeyFile : Storage::kLockFile) +
              " is there): the saved progress is gone";
    }
    if (!aside.empty()) text += "; what was left of it is kept as " + aside.string();
    engine::Debug::LogError(text + "; a new store starts");
  }

  // Keeps the file aside and puts a new one in its place that carries on with the rows of
  // whichever table is left.
  std::string Rebuild(const PrefsFiles& files, const PrefsDatabase::Contents& contents) {
    std::vector<StoredRow> rows[2];
    std::string error;
    for (int t = 0; t < 2; ++t) {
      if (contents.hasTable[t] && !database.ReadAll(static_cast<PrefTableId>(t), rows[t], error))
        return error;
    }
    database.Close();
    const std::filesystem::path rebuilt = files.RebuildPath();
    error = BuildFile(rebuilt, rows);
    if (!error.empty()) return "cannot rebuild the preference file: " + error;
    const std::filesystem::path aside = files.Replace(rebuilt, error);
    if (aside.empty()) return error;
    std::string missing;
    for (int t = 0; t < 2; ++t) {
      if (!contents.hasTable[t])
        missing += std::string(missing.empty() ? "" : " and ") + kLabels[t];
    }
    engine::Debug::LogError(
        "preferences: " + files.Database().string() + " has lost its " + missing +
        (missing.find(" and ") == std::string::npos ? " table" : " tables") + ": it is kept as " +
        aside.string() + ", and a new file carries on with what is left (" +
        std::to_string(rows[0].size() + rows[1].size()) + " saved values)");
    return database.Open(files.Database().string());
  }

  // A new preference file at `path` holding `rows` (by table), closed.
  static std::string BuildFile(const std::filesystem::path& path,
                               const std::vector<StoredRow> rows[2]) {
    // Only an earlier rebuild that did not finish leaves this file: the damaged one is still there.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(path.string() + suffix, ec);
    PrefsDatabase fresh;
    std::string error = fresh.Open(path.string());
    if (error.empty()) error = fresh.CreateTables();
    for (int t = 0; t < 2 && error.empty(); ++t)
      fresh.InsertAll(static_cast<PrefTableId>(t), rows[t], error);
    return error;
  }

  // Loads both tables. Protected entries that no key could open stay untouched on disk.
  std::string AttachTables(const PrefsFiles& files, const bool lost[2]) {
    std::vector<StoredRow> rows;
    std::string error;
    if (!database.ReadAll(PrefTableId::Plain, rows, error)) return error;
    plain.Attach(database, nullptr, rows, lost[0]);
    rows.clear();
    if (!database.ReadAll(PrefTableId::Protected, rows, error)) return error;
    const std::filesystem::path keyFile = files.Database().parent_path() / Storage::kKeyFile;
    if (!rows.empty() && PrefsKey::IsMissing(keyFile)) {
      // A new key file would seal new values with a key that opens none of the old ones.
      protectedTable.KeepInMemory(rows, "the key file " + keyFile.string() +
                                            " is missing; put it back, or set " +
                                            PrefsKey::kEnvironmentVariable + " to its key");
      return {};
    }
    std::optional<PrefsCipher::Key> key = PrefsKey::Resolve(keyFile, error);
    if (!key) return error;
    cipher.emplace(*key);
    // The copy on the stack must not outlive the cipher.
    sodium_memzero(key->data(), key->size());
    protectedTable.Attach(database, &*cipher, rows, lost[1]);
    return {};
  }
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

bool Storage::Open(const std::filesystem::path& directory) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.CloseLocked();
  s.openTried = true;
  const std::string error = s.OpenLocked(directory);
  s.heldElsewhere = s.lock.heldElsewhere();
  s.openFailed = !error.empty();
  s.readOnlyDirectory = error.empty() && ::access(directory.c_str(), W_OK) != 0;
  if (error.empty()) return true;
  s.CloseLocked();
  engine::Debug::LogError("preferences: cannot open the data directory " + directory.string() +
                          " (" + error + "): preferences live in memory only for this run");
  return false;
}

void Storage::Close() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.CloseLocked();
  s.openFailed = s.readOnlyDirectory = false;
}

bool Storage::IsOpen() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.database.isOpen();
}

std::filesystem::path Storage::Directory() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.directory;
}

Storage::SaveProblem Storage::Problem() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (s.openFailed || s.readOnlyDirectory) return s.heldElsewhere ? SaveProblem::InUse : SaveProblem::CannotOpen;
  if (s.plain.WritesFailing() || s.protectedTable.WritesFailing()) return SaveProblem::WritesFailing;
  return SaveProblem::None;
}

bool Storage::BeginScratch() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Inside a group of saves the layer would split the group: its changes belong to the file.
  if (s.scratch || s.batchDepth > 0) return false;
  s.scratch = true;
  s.plain.BeginScratch();
  s.protectedTable.BeginScratch();
  return true;
}

void Storage::EndScratch() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.EndScratchLocked();
}

bool Storage::InScratch() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.scratch;
}

detail::TableAccess detail::Access(PrefTableId id) {
  State& s = TheState();
  std::unique_lock lock(s.mutex);
  if (!s.openTried && !s.warned) {
    s.warned = true;
    engine::Debug::LogWarning(
        "preferences: no data directory is open (call prefs::Storage::Open first): preferences "
        "live in memory only for this run");
  }
  PrefTable& table = id == PrefTableId::Plain ? s.plain : s.protectedTable;
  // A scratch layer's changes are meant to be dropped: they hold as well as they ever will.
  return {std::move(lock), table, table.OnDisk() || s.scratch};
}

void detail::BeginBatch() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (s.batchDepth++ > 0 || !s.database.isOpen() || s.scratch) return;
  const std::string error = s.database.BeginTransaction();
  if (!error.empty()) {
    engine::Debug::LogError("preferences: cannot start a group of saves (" + error +
                            "): each of its changes is saved on its own");
  }
}

bool detail::EndBatch() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // A batch that outlived a Close: its writes went with the Close.
  if (s.batchDepth == 0) return true;
  if (--s.batchDepth > 0 || !s.database.inTransaction()) return true;
  const std::string error = s.database.EndTransaction();
  s.plain.TransactionEnded(error.empty());
  s.protectedTable.TransactionEnded(error.empty());
  if (error.empty()) return true;
  engine::Debug::LogError("preferences: a group of changes could not be saved (" + error +
                          "): none of it is on disk, and it holds for this run only");
  return false;
}

}  // namespace prefs
