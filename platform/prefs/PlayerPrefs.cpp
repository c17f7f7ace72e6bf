/*
 * Static-style access to int, float and string preferences, with each call bound to one fixed
 * table. Gets, sets and key checks go through the shared detail helpers, while the deletes call
 * the table itself.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/prefs/PrefsAccess.h"

namespace prefs {
namespace {
// Each method below passes this id, so changing it redirects them all together.
constexpr PrefTableId kTable = PrefTableId::Plain;
}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return detail::Get(kTable, key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return detail::Get(kTable, key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return detail::GetString(kTable, key, defaultValue);
}

bool PlayerPrefs::SetInt(std::string_view key, int value) {
  return detail::Set(kTable, key, value);
}
bool PlayerPrefs::SetFloat(std::string_view key, float value) {
  return detail::Set(kTable, key, value);
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  // Copied into an owning string because a table value holds std::string, not a view.
  return detail::Set(kTable, key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) { return detail::Has(kTable, key); }
// Returns nothing: a delete that fails on disk shows only in the log.
void PlayerPrefs::DeleteKey(std::string_view key) { detail::Access(kTable).table.Delete(key); }
void PlayerPrefs::DeleteAll() { detail::Access(kTable).table.DeleteAll(); }

}  // namespace prefs
