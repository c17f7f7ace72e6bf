#pragma once
// Loading the shipped content files for the content checks.

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace content {

// The parsed assets/Data/Config.json (parsed once; fails the calling test when unreadable).
const nlohmann::json& Config();

// Every translation table under assets/Data/Translations, by language name ("English", ...).
std::vector<std::string> Languages();

// The parsed table of one language; an empty object when it cannot be read.
const nlohmann::json& Translations(const std::string& language);

// The keys of a table, lower-cased: the game compares keys ignoring case.
std::set<std::string> LowerKeys(const nlohmann::json& table);

std::string Lower(std::string text);

// "a, b, c" for a failure message.
std::string Join(const std::vector<std::string>& parts);

}  // namespace content
