/*
 * Reads the shipped JSON files for the content tests and keeps each parsed table for the rest of
 * the run, so the references handed out stay valid. A file that cannot be opened or parsed is
 * recorded as a test failure and replaced by an empty object, which is kept as well: the failure
 * is reported by the first test that asks, and later ones just find no keys.
 */
#include "ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace content {
namespace {

const fs::path kData = fs::path(DRAVO_ASSETS_DIR) / "Data";

nlohmann::json Load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path << ": run tools/content/make_content.py";
        return nlohmann::json::object();
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << path << " is not valid JSON: " << e.what();
        return nlohmann::json::object();
    }
}

}  // namespace

const nlohmann::json& Config() {
    static const nlohmann::json config = Load(kData / "Config.json");
    return config;
}

std::vector<std::string> Languages() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing folder yields an empty list instead of an exception. Directory
    // order is unspecified, hence the sort below.
    for (const auto& entry : fs::directory_iterator(kData / "Translations", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

const nlohmann::json& Translations(const std::string& language) {
    static std::map<std::string, nlohmann::json> cache;
    auto it = cache.find(language);
    if (it == cache.end())
        it = cache.emplace(language, Load(kData / "Translations" / (language + ".json"))).first;
    // Elements of a std::map never move, so a reference to one language survives loading others.
    return it->second;
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values, so the char goes through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::set<std::string> LowerKeys(const nlohmann::json& table) {
    std::set<std::string> keys;
    for (const auto& [key, value] : table.items()) keys.insert(Lower(key));
    return keys;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace content
