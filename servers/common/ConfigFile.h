#pragma once
// Reading a server's JSON settings file: the document, and typed keys that keep the default
// when absent and name the key when a value is of the wrong kind or out of range.
#include <string>

#include "platform/json/Value.h"

namespace servers {

// The file as a JSON object; false and `error` ("PATH: why") otherwise.
bool ReadConfigFile(const std::string& path, json::Value* doc, std::string* error);

// Each returns true when the key is absent (leaving `out` alone) or valid (setting it).
bool ReadConfigString(const json::Value& doc, const char* key, std::string* out, std::string* error);

// The message for a number outside [low, high] (or not a number at all).
std::string ConfigRangeError(const char* key, double low, double high);

template <class T>
bool ReadConfigNumber(const json::Value& doc, const char* key, T* out, double low, double high, std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  // Written so that NaN fails too.
  if (!v->IsNumber() || !(v->AsDouble() >= low && v->AsDouble() <= high)) {
    *error = ConfigRangeError(key, low, high);
    return false;
  }
  *out = static_cast<T>(v->AsDouble());
  return true;
}

}  // namespace servers
