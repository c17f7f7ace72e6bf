/*
 * Parses a JSON object into a fresh map and swaps it in only on success. Loading, setting and
 * finding fold keys the same way, so lookups agree.
 */
#include "game/core/LanguageTable.h"

#include "platform/engine/Log.h"
#include "platform/json/Document.h"

bool LanguageTable::LoadJson(std::string_view json, std::string* error) {
  std::string why;
  const json::Value doc = json::Parse(json, &why);
  if (!why.empty() || !doc.IsObject()) {
    if (error) *error = why.empty() ? "the table is not a JSON object" : why;
    return false;
  }
  std::unordered_map<std::string, std::string> texts;
  texts.reserve(doc.Size());
  for (const auto& m : doc.Members()) {
    // One bad entry costs that one text, never the whole language.
    if (!m.value.IsString()) {
      engine::Debug::LogWarning("translation \"" + m.key + "\" is not a text: skipped");
      continue;
    }
    // Keys that differ only in case fold together: of "Play" and "PLAY", the one walked later
    // wins.
    texts[Fold(m.key)] = m.value.AsString();
  }
  if (texts.empty()) {
    if (error) *error = "the table holds no texts";
    return false;
  }
  texts_ = std::move(texts);
  if (error) error->clear();
  return true;
}

void LanguageTable::Set(std::string_view key, std::string text) { texts_[Fold(key)] = std::move(text); }

const std::string* LanguageTable::Find(std::string_view key) const {
  auto it = texts_.find(Fold(key));
  return it == texts_.end() ? nullptr : &it->second;
}

std::string LanguageTable::Fold(std::string_view key) {
  std::string out(key);
  for (char& c : out) {
    // Only A to Z change, whatever the locale; the bytes of UTF-8 letters outside ASCII pass
    // through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}
