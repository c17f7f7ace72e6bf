#include "platform/prefs/Storage.h"

#include <sodium.h>

#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/PrefsAccess.h"
#include "platform/prefs/PrefsCipher.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsKey.h"
#include "platform/prefs/PrefsLock.h"

namespace prefs {
namespace {

struct State {
  std::mutex mutex;
  PrefsLock lock;
  PrefsDatabase database;
  std::optional<PrefsCipher> cipher;
  PrefTable plain{PrefTableId::Plain, "plain"};
  PrefTable protectedTable{PrefTableId::Protected, "protected"};
  std::filesystem::path directory;
  bool openTried = false;
  bool warned = false;

  void CloseLocked() {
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
    std::string error = lock.Acquire(dir / Storage::kLockFile);
    if (!error.empty()) return error;
    error = database.Open((dir / Storage::kDatabaseFile).string());
    if (!error.empty()) return error;
    std::optional<PrefsCipher::Key> key = PrefsKey::Resolve(dir / Storage::kKeyFile, error);
    if (!key) return error;
    cipher.emplace(*key);
    // The copy on the stack must not outlive the cipher.
    sodium_memzero(key->data(), key->size());
    if (!plain.Attach(database, nullptr, error) ||
        !protectedTable.Attach(database, &*cipher, error)) {
      return error;
    }
    directory = dir;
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

detail::TableAccess detail::Access(PrefTableId id) {
  State& s = TheState();
  std::unique_lock lock(s.mutex);
  if (!s.openTried && !s.warned) {
    s.warned = true;
    engine::Debug::LogWarning(
        "preferences: no data directory is open (call prefs::Storage::Open first): preferences "
        "live in memory only for this run");
  }
  const bool onDisk = s.database.isOpen();
  return {std::move(lock), id == PrefTableId::Plain ? s.plain : s.protectedTable, onDisk};
}

}  // namespace prefs
