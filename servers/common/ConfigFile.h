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

template <class T>
bool ReadConfigNumber(const json::Value& doc, const char* key, T* out, double low, double high, std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  if (!v->IsNumber() || v->AsDouble() < low || v->AsDouble() > high) {
    *error = std::string("\"") + key + "\" must be a number from " + std::to_string(static_cast<long long>(low)) +
             " to " + std::to_string(static_cast<long long>(high));
    return false;
  }
  *out = static_cast<T>(v->AsDouble());
  return true;
}

}  // namespace servers
