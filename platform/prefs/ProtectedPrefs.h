#pragma once
// The protected preference store: ints, floats, strings and bools by key, encrypted at rest
// (each value sealed with the store's key, bound to its key name). Class-level operations on the
// store prefs::Storage opened (in memory only until one is open). Each Set is on disk when it
// returns; reads are served from memory. A key holds one value of one type: a getter of another
// type gives its default. An entry that was altered or moved reads as absent, logged once at Open.
#include <string>
#include <string_view>

namespace prefs {

class ProtectedPrefs {
 public:
  // The int under `key`; `defaultValue` when the key is absent or holds another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  // The float under `key`; `defaultValue` when the key is absent or holds another type.
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // The string under `key`; `defaultValue` when the key is absent or holds another type.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // The bool under `key`; `defaultValue` when the key is absent or holds another type.
  static bool GetBool(std::string_view key, bool defaultValue = false);

  // Each Set replaces the value of `key`, whatever its type, and returns once it is on disk.
  // False when it is not on disk, because the write failed (one error line) or no data directory
  // is open: the value then holds for this run only.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);
  static bool SetBool(std::string_view key, bool value);

  // True when `key` holds a value of any type.
  static bool HasKey(std::string_view key);
  // True when `key` is absent but may have been set before: its saved entry cannot be read
  // (damaged, or sealed with another key), or the store's file or table was found lost at Open.
  // A one-time grant asks this as well as HasKey, so that damage never grants it again.
  static bool WasLost(std::string_view key);
  // Removes `key` (absent is fine).
  static void DeleteKey(std::string_view key);
  // Removes every key of this store; the other store is untouched.
  static void DeleteAll();
};

}  // namespace prefs
