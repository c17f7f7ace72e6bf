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
};

// Locks the stores and returns the table; warns once per process when no Open ever came first.
TableAccess Access(PrefTableId id);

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

inline bool Set(PrefTableId id, std::string_view key, PrefValue value) {
  return Access(id).table.Set(key, std::move(value));
}

inline bool Has(PrefTableId id, std::string_view key) {
  return Access(id).table.Find(key) != nullptr;
}

}  // namespace prefs::detail
