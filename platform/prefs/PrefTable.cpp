/*
 * Holds a store's entries in maps and writes changes through to the attached database table, if
 * there is one. Attach decodes the saved rows into entries and notes the keys it cannot read; from
 * then on lookups use the maps alone. A null database pointer is what makes the table memory-only,
 * and scratch mode works by clearing that pointer and restoring it with the snapshot. Each entry
 * also records whether its write succeeded, so a failed or rolled-back value can be written again.
 */
#include "platform/prefs/PrefTable.h"

#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/prefs/PrefsCipher.h"
#include "platform/prefs/PrefsKey.h"

namespace prefs {
namespace {

// Int and bool both become int64_t, so 1 and true are stored alike and the kind column tells them
// apart. Widening float to double is exact, so the cast back restores the number.
StoredValue PlainForm(const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return static_cast<int64_t>(*i);
  if (const float* f = std::get_if<float>(&value)) return static_cast<double>(*f);
  if (const bool* b = std::get_if<bool>(&value)) return static_cast<int64_t>(*b ? 1 : 0);
  return std::get<std::string>(value);
}

bool FromPlainForm(int64_t kind, const StoredValue& stored, PrefValue& value) {
  const int64_t* i = std::get_if<int64_t>(&stored);
  switch (static_cast<PrefKind>(kind)) {
    case PrefKind::Int:
      // The column is 64 bits wide: 2147483648 is refused here instead of wrapping to a negative
      // int.
      if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return false;
      value = static_cast<int>(*i);
      return true;
    case PrefKind::Float:
      if (const double* d = std::get_if<double>(&stored)) {
        value = static_cast<float>(*d);
        return true;
      }
      // SQLite stores a NaN as NULL.
      if (!std::holds_alternative<std::monostate>(stored)) return false;
      // NULL keeps neither sign nor payload, so whichever NaN was set, this one comes back.
      value = std::nanf("");
      return true;
    case PrefKind::String:
      if (const std::string* s = std::get_if<std::string>(&stored)) {
        value = *s;
        return true;
      }
      return false;
    case PrefKind::Bool:
      if (!i || (*i != 0 && *i != 1)) return false;
      value = *i == 1;
      return true;
    default:
      return false;
  }
}

}  // namespace

void PrefTable::Attach(PrefsDatabase& database, const PrefsCipher* cipher,
                       const std::vector<StoredRow>& rows, bool lost) {
  // emplace never replaces an entry, and the check after the loop needs entries_ to hold only what
  // these rows gave, so old content must go first.
  Detach();
  // Logged only after the loop, since KeepInMemory reports the whole table in one line instead.
  // The pointers refer into rows.
  std::vector<const std::string*> unreadable;
  for (const StoredRow& row : rows) {
    PrefValue value;
    if (Decode(row, cipher, value)) {
      entries_.emplace(row.key, Entry{std::move(value)});
    } else {
      unreadable.push_back(&row.key);
    }
  }
  if (cipher && !rows.empty() && entries_.empty()) {
    // Not one entry opens: the key is not the one they were sealed with, and sealing new values
    // with it would bury the old ones for good.
    KeepInMemory(
        rows, "none of them opens with this key: " + std::string(PrefsKey::kEnvironmentVariable) +
                  " or the key file is not the one they were sealed with");
    return;
  }
  // With a cipher and three rows of which one opens, the table still attaches and the other two
  // are logged below. Until here database_ is null, so the KeepInMemory path leaves the file
  // untouched.
  database_ = &database;
  cipher_ = cipher;
  lost_ = lost;
  const char* why = cipher ? "altered, moved from another key, or sealed with another key"
                           : "damaged or of an unknown type";
  for (const std::string* key : unreadable) {
    unreadable_.insert(*key);
    engine::Debug::LogError(std::string(label_) + " preference \"" + *key + "\" cannot be read (" +
                            why + "): it reads as absent until it is set again");
  }
}

void PrefTable::KeepInMemory(const std::vector<StoredRow>& rows, const std::string& why) {
  Detach();
  for (const StoredRow& row : rows) unreadable_.insert(row.key);
  engine::Debug::LogError(
      std::string(label_) + " preferences: no saved entry can be read (" +
      std::to_string(rows.size()) + " in the file; " + why + "): each reads as absent, and " +
      label_ + " changes hold for this run only so that the file keeps them " +
      "for the right key (to start afresh instead, move the preference file away)");
}

void PrefTable::Detach() {
  entries_.clear();
  inTransaction_.clear();
  unreadable_.clear();
  database_ = nullptr;
  cipher_ = nullptr;
  failing_ = false;
  lost_ = false;
}

bool PrefTable::Decode(const StoredRow& row, const PrefsCipher* cipher, PrefValue& value) {
  if (!cipher) return FromPlainForm(row.kind, row.value, value);
  const Blob* sealed = std::get_if<Blob>(&row.value);
  // A protected table refuses a row in plain form even if its value would parse; the real type
  // comes out of the sealed bytes.
  if (row.kind != static_cast<int64_t>(PrefKind::Sealed) || !sealed) return false;
  std::optional<std::string> bytes = cipher->Unseal(sealed->bytes, row.key);
  return bytes && DecodeValue(*bytes, value);
}

bool PrefTable::WasLost(std::string_view key) const {
  return !Find(key) && (lost_ || unreadable_.find(key) != unreadable_.end());
}

const PrefValue* PrefTable::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second.value;
}

void PrefTable::BeginScratch() {
  if (scratch_) return;
  scratch_ = Scratch{entries_, unreadable_, lost_, database_};
  database_ = nullptr;
}

void PrefTable::EndScratch() {
  if (!scratch_) return;
  entries_ = std::move(scratch_->entries);
  unreadable_ = std::move(scratch_->unreadable);
  lost_ = scratch_->lost;
  database_ = scratch_->database;
  scratch_.reset();
}

bool PrefTable::Set(std::string_view key, PrefValue value) {
  auto it = entries_.find(key);
  // An entry whose write failed has saved == false, so setting the same value again gets past this
  // and retries the disk.
  if (it != entries_.end() && it->second.saved && SameValue(it->second.value, value)) return true;
  std::string error;
  const bool saved = !database_ || Report(Save(key, value, error), key, "saved to", error);
  // A successful write is provisional until the transaction commits, so the key is noted for
  // TransactionEnded.
  if (database_ && database_->inTransaction()) inTransaction_.emplace_back(key);
  Forget(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), Entry{std::move(value), saved});
  } else {
    it->second = Entry{std::move(value), saved};
  }
  return saved;
}

bool PrefTable::Save(std::string_view key, const PrefValue& value, std::string& error) {
  if (!cipher_) {
    const int64_t kind = static_cast<int64_t>(KindOf(value));
    return database_->Upsert(id_, key, kind, PlainForm(value), error);
  }
  // The kind column says just Sealed, as the value's own type travels inside the encrypted bytes.
  // Sealing with the key name ties the row to that key.
  Blob sealed{cipher_->Seal(EncodeValue(value), key)};
  return database_->Upsert(id_, key, static_cast<int64_t>(PrefKind::Sealed), sealed, error);
}

void PrefTable::Delete(std::string_view key) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
  Forget(key);
  std::string error;
  // Also for keys not in memory: an unreadable row on disk is removed too.
  if (database_) Report(database_->Delete(id_, key, error), key, "deleted on", error);
}

void PrefTable::DeleteAll() {
  entries_.clear();
  unreadable_.clear();
  lost_ = false;
  std::string error;
  if (database_) Report(database_->Clear(id_, error), "(all keys)", "deleted on", error);
}

void PrefTable::TransactionEnded(bool saved) {
  // After a rollback, a Set("a", 5) from the transaction has left 5 in memory but not on disk;
  // clearing saved lets the next Set("a", 5) write instead of returning early. Keys deleted
  // meanwhile have no entry and are skipped.
  if (!saved) {
    for (const std::string& key : inTransaction_) {
      const auto it = entries_.find(key);
      if (it != entries_.end()) it->second.saved = false;
    }
  }
  inTransaction_.clear();
}

void PrefTable::Forget(std::string_view key) {
  const auto it = unreadable_.find(key);
  if (it != unreadable_.end()) unreadable_.erase(it);
}

// A full disk fails every write in a row: say so once, and once more when writes work again.
bool PrefTable::Report(bool ok, std::string_view key, const char* action,
                       const std::string& error) {
  if (!ok && !failing_) {
    engine::Debug::LogError(
        std::string(label_) + " preference \"" + std::string(key) + "\" could not be " + action +
        " disk (" + error +
        "): the change holds for this run only; further failures are not logged");
  } else if (ok && failing_) {
    engine::Debug::Log(std::string(label_) + " preferences are saved to disk again");
  }
  // Results of ok, fail, fail, ok log at the second and the fourth. Deletes and clears share this
  // flag with Set.
  failing_ = !ok;
  return ok;
}

}  // namespace prefs
