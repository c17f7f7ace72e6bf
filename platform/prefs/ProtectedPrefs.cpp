/*
 * Passes each call to the protected table through the helpers of PrefsAccess.h and holds no state
 * of its own. The table is shared, and detail::Access hands it out together with the held mutex.
 */
#include "platform/prefs/ProtectedPrefs.h"

#include "platform/prefs/PrefsAccess.h"

namespace prefs {
namespace {
constexpr PrefTableId kTable = PrefTableId::Protected;
}  // namespace

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) {
  return detail::Get(kTable, key, defaultValue);
}
float ProtectedPrefs::GetFloat(std::string_view key, float defaultValue) {
  return detail::Get(kTable, key, defaultValue);
}
std::string ProtectedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return detail::GetString(kTable, key, defaultValue);
}
bool ProtectedPrefs::GetBool(std::string_view key, bool defaultValue) {
  return detail::Get(kTable, key, defaultValue);
}

bool ProtectedPrefs::SetInt(std::string_view key, int value) {
  return detail::Set(kTable, key, value);
}
bool ProtectedPrefs::SetFloat(std::string_view key, float value) {
  return detail::Set(kTable, key, value);
}
bool ProtectedPrefs::SetString(std::string_view key, std::string_view value) {
  // The table gets a string that owns its characters, as the caller's view may not outlive the
  // call.
  return detail::Set(kTable, key, std::string(value));
}
bool ProtectedPrefs::SetBool(std::string_view key, bool value) {
  return detail::Set(kTable, key, value);
}

bool ProtectedPrefs::HasKey(std::string_view key) { return detail::Has(kTable, key); }
bool ProtectedPrefs::WasLost(std::string_view key) {
  // The temporary that Access returns carries the lock, so the mutex stays held until WasLost has
  // returned.
  return detail::Access(kTable).table.WasLost(key);
}
void ProtectedPrefs::DeleteKey(std::string_view key) { detail::Access(kTable).table.Delete(key); }
void ProtectedPrefs::DeleteAll() { detail::Access(kTable).table.DeleteAll(); }

}  // namespace prefs
