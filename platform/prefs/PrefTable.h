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

#include "platform/prefs/PrefValue.h"
#include "platform/prefs/PrefsDatabase.h"

namespace prefs {

class PrefsCipher;

class PrefTable {
 public:
  // `label` names the store in log lines.
  PrefTable(PrefTableId id, const char* label) : id_(id), label_(label) {}

  // Loads every entry of the table from `database` and writes through to it from now on; with a
  // cipher the entries are sealed. An entry that cannot be read is left out (it reads as absent)
  // with one error line naming its key. False with `error` set when the table cannot be read.
  bool Attach(PrefsDatabase& database, const PrefsCipher* cipher, std::string& error);
  // Back to an empty table in memory only.
  void Detach();

  // The value under `key`, or null when it is absent.
  const PrefValue* Find(std::string_view key) const;
  // Stores `value`; false when the disk write failed (the value is then kept for this run only).
  bool Set(std::string_view key, PrefValue value);
  void Delete(std::string_view key);
  void DeleteAll();

 private:
  struct Entry {
    PrefValue value;
    bool saved = true;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  bool Decode(const StoredRow& row, PrefValue& value) const;
  bool Save(std::string_view key, const PrefValue& value, std::string& error);
  bool Report(bool ok, std::string_view key, const char* action, const std::string& error);

  PrefTableId id_;
  const char* label_;
  PrefsDatabase* database_ = nullptr;
  const PrefsCipher* cipher_ = nullptr;
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
  bool failing_ = false;
};

}  // namespace prefs
