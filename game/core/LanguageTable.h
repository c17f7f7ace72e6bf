#pragma once
// A translation table: text key to text, keys compared ignoring ASCII case.
#include <string>
#include <string_view>
#include <unordered_map>

class LanguageTable {
 public:
  // Replaces the table with the texts of the JSON object `json`. An entry whose value is not a
  // string is skipped with a log line. Returns false (and keeps the old table) when `json` is not
  // an object or holds no text at all; `error` receives the reason.
  bool LoadJson(std::string_view json, std::string* error = nullptr);
  void Set(std::string_view key, std::string text);
  // The text of `key`, or nullptr.
  const std::string* Find(std::string_view key) const;
  bool empty() const { return texts_.empty(); }
  size_t size() const { return texts_.size(); }
  void Clear() { texts_.clear(); }

 private:
  static std::string Fold(std::string_view key);
  std::unordered_map<std::string, std::string> texts_;
};
