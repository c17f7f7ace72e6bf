#pragma once
// The lock and the tables behind the class-level store operations. Internal to the stores.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/prefs/PrefTable.h"

namespace prefs::detail {

// A store's table, locked for as long as this is held.
struct TableAccess {
  std::unique_lock<std::mutex> lock;
  PrefTable& table;
  // False while the table has no file: changes then live in memory only.
  bool onDisk;
};

// Locks the stores and returns the table; warns once per process when no Open ever came first.
TableAccess Access(PrefTableId id);

// Opens a batch (SaveBatch.h), or joins the open one.
void BeginBatch();
// Ends this batch; the outermost writes it. False when its writes could not be saved.
bool EndBatch();

// The value of type T under `key`; `fallback` when it is absent or of another type.
template <class T>
T Get(PrefTableId id, std::string_view key, T fallback) {
  TableAccess access = Access(id);
  const PrefValue* value = access.table.Find(key);
  const T* typed = value ? std::get_if<T>(value) : nullptr;
  return typed ? *typed : fallback;
}

inline std::string GetString(PrefTableId id, std::string_view key, std::string_view fallback) {
  TableAccess access = Access(id);
  const PrefValue* value = access.table.Find(key);
  const std::string* typed = value ? std::get_if<std::string>(value) : nullptr;
  return typed ? *typed : std::string(fallback);
}

// True only once the value is on disk: without an open file a Set holds for this run only.
inline bool Set(PrefTableId id, std::string_view key, PrefValue value) {
  TableAccess access = Access(id);
  return access.table.Set(key, std::move(value)) && access.onDisk;
}

inline bool Has(PrefTableId id, std::string_view key) {
  return Access(id).table.Find(key) != nullptr;
}

}  // namespace prefs::detail
