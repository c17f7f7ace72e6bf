#pragma once
// One store's entries: every value is held in memory (reads never touch the disk) and each change
// is written through to its table of the preference file before the call returns. With no file
// attached the table lives in memory only. Protected tables seal each value with the cipher.
// Internal to the stores; not thread-safe (the stores call it under their lock).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/prefs/PrefValue.h"
#include "platform/prefs/PrefsDatabase.h"

namespace prefs {

class PrefsCipher;

class PrefTable {
 public:
  // `label` names the store in log lines.
  PrefTable(PrefTableId id, const char* label) : id_(id), label_(label) {}

  // Takes the table's `rows` as read from `database` and writes through to it from now on; with a
  // cipher the entries are sealed. An entry that cannot be read is left out (it reads as absent)
  // with one error line naming its key. When not one sealed entry opens, the table stays in memory
  // only instead, with one error line (see KeepInMemory). `lost`: the table was found missing or
  // emptied, so any key may once have been set.
  void Attach(PrefsDatabase& database, const PrefsCipher* cipher,
              const std::vector<StoredRow>& rows, bool lost);
  // For saved `rows` that cannot be read, for the reason `why`: an empty table in memory only, so
  // that the file keeps them as they are, with one error line. Each of their keys WasLost.
  void KeepInMemory(const std::vector<StoredRow>& rows, const std::string& why);
  // Back to an empty table in memory only.
  void Detach();
  // From BeginScratch on, changes stay in memory; EndScratch restores every entry as it was at
  // BeginScratch and writes through again. Pair them.
  void BeginScratch();
  void EndScratch();
  // True while changes are written to a file.
  bool OnDisk() const { return database_ != nullptr; }
  // True while the last write to the file failed (a full disk, a file made read-only).
  bool WritesFailing() const { return failing_; }

  // The value under `key`, or null when it is absent.
  const PrefValue* Find(std::string_view key) const;
  // True when `key` is absent but may once have been set: its saved entry could not be read, or
  // the table was found lost. Setting or deleting the key ends it.
  bool WasLost(std::string_view key) const;
  // Stores `value`; false when the disk write failed (the value is then kept for this run only).
  bool Set(std::string_view key, PrefValue value);
  void Delete(std::string_view key);
  void DeleteAll();
  // The database's transaction has ended, its writes on disk (`saved`) or thrown away: in the
  // latter case the values set meanwhile hold for this run only, and a later Set writes them.
  void TransactionEnded(bool saved);

 private:
  struct Entry {
    PrefValue value;
    bool saved = true;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  static bool Decode(const StoredRow& row, const PrefsCipher* cipher, PrefValue& value);
  void Forget(std::string_view key);
  bool Save(std::string_view key, const PrefValue& value, std::string& error);
  bool Report(bool ok, std::string_view key, const char* action, const std::string& error);

  PrefTableId id_;
  const char* label_;
  PrefsDatabase* database_ = nullptr;
  const PrefsCipher* cipher_ = nullptr;
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> unreadable_;
  std::vector<std::string> inTransaction_;  // keys set while the database's transaction is open
  bool failing_ = false;
  bool lost_ = false;
  struct Scratch {
    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> unreadable;
    bool lost = false;
    PrefsDatabase* database = nullptr;
  };
  std::optional<Scratch> scratch_;
};

}  // namespace prefs
