// Every language holds every key the game asks for: the fixed keys, the keys built
// from the configuration, and every literal key the game sources look up.

#include "ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace content;
using nlohmann::json;

namespace {

// Keys that cannot be derived from the configuration. Their letter case does not matter, since
// Missing() lower-cases both sides.
const std::vector<std::string> kFixedKeys{
    "namelessWarrior", "souls", "jades", "buyFor", "LVL", "ChanceToDropFromPacks", "loading",
    "duel", "normal", "daily", "weekly", "overall", "dailyReset", "weeklyReset", "sunday",
    "youHaventPlayedDuel", "youAreAtTopPercentage", "dailyChallengeReward",
    "weeklyChallengeReward", "reviewReward", "wonReward", "youWin", "youLose", "draw",
    "lookingForOpponent", "connecting", "signingInTo"};

// Keys built from the configuration: item, stat and stone names and descriptions, and
// the achievement titles and descriptions.
std::vector<std::string> ConfigKeys() {
    std::vector<std::string> keys;
    // Turns one id into two keys: "hat0" gives "hat0Name" and "hat0Description".
    auto nameAndDescription = [&](const std::string& id) {
        keys.push_back(id + "Name");
        keys.push_back(id + "Description");
    };
    for (const auto& cat : Config().at("itemCategories")) {
        for (const auto& stat : cat.at("stats")) nameAndDescription(stat.get<std::string>());
        for (const auto& item : cat.at("items")) nameAndDescription(item.at("id").get<std::string>());
    }
    for (const auto& stone : Config().at("packItems")) nameAndDescription(stone.at("id").get<std::string>());
    // Counts categories because the key scheme depends on position. The first two share one
    // description for the whole category, the later ones describe each achievement. With category
    // id "A" and achievement id "1", position 0 asks for achievementADescription and
    // achievementA1Title, position 2 for achievementA1Title and achievementA1Description.
    int c = 0;
    for (const auto& cat : Config().at("achievementCategories")) {
        const std::string prefix = "achievement" + cat.at("id").get<std::string>();
        if (c < 2) keys.push_back(prefix + "Description");
        for (const auto& a : cat.at("achievements")) {
            keys.push_back(prefix + a.at("id").get<std::string>() + "Title");
            if (c >= 2) keys.push_back(prefix + a.at("id").get<std::string>() + "Description");
        }
        ++c;
    }
    return keys;
}

// Literal keys passed to TranslateText("...") anywhere under game/.
std::map<std::string, std::string> SourceKeys() {
    namespace fs = std::filesystem;
    // Matches only calls whose whole argument is a single string literal, and captures the text
    // between the quotes. A call that joins a literal with a variable does not match, because the
    // closing parenthesis must follow the quote; such keys have to come from the fixed or
    // configuration lists.
    static const std::regex call(R"re(TranslateText\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    std::map<std::string, std::string> keys;  // key -> first file that uses it
    const fs::path root = fs::path(DRAVO_TESTS_DIR).parent_path() / "game";
    std::error_code ec;
    // The error code overloads end the walk on a file system error instead of throwing.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        // emplace leaves an existing entry alone, so a key used in several files keeps the first
        // one met. The path is stored relative to the project root to keep failure messages short.
        for (std::sregex_iterator m(source.begin(), source.end(), call), end; m != end; ++m)
            keys.emplace((*m)[1].str(), fs::relative(it->path(), root.parent_path()).string());
    }
    return keys;
}

// Compares without regard to case but returns the keys as the caller spelled them, which lets
// callers look them up again in their own tables.
std::vector<std::string> Missing(const std::string& language, const std::vector<std::string>& keys) {
    const std::set<std::string> have = LowerKeys(Translations(language));
    std::vector<std::string> missing;
    for (const auto& key : keys)
        if (!have.count(Lower(key))) missing.push_back(key);
    return missing;
}

}  // namespace

TEST(TranslationContent, EveryLanguageHasExactlyTheKeysOfEnglish) {
    const std::vector<std::string> languages = Languages();
    ASSERT_GE(languages.size(), 3u);
    ASSERT_NE(std::find(languages.begin(), languages.end(), "English"), languages.end());
    const json& english = Translations("English");
    // The comparison here is exact, unlike in Missing(): a key spelled with another case shows up
    // both as lacking and as extra. English passes trivially against itself.
    for (const auto& language : languages) {
        const json& table = Translations(language);
        std::vector<std::string> missing, extra;
        for (const auto& [key, text] : english.items())
            if (!table.contains(key)) missing.push_back(key);
        for (const auto& [key, text] : table.items())
            if (!english.contains(key)) extra.push_back(key);
        EXPECT_TRUE(missing.empty()) << language << " lacks: " << Join(missing);
        EXPECT_TRUE(extra.empty()) << language << " has keys English lacks: " << Join(extra);
    }
}

TEST(TranslationContent, TextsAreNonEmptyUnambiguousAndKeepTheirPlaceholders) {
    // Matches numbered slots such as {0} or {12}. They are gathered into a set, so a translation
    // may reorder or repeat them: "{1}: {0} {0}" agrees with "{0} {1}", but dropping {1} fails.
    static const std::regex placeholder(R"(\{\d+\})");
    auto placeholders = [](const std::string& text) {
        std::set<std::string> found;
        for (std::sregex_iterator m(text.begin(), text.end(), placeholder), end; m != end; ++m)
            found.insert(m->str());
        return found;
    };
    const json& english = Translations("English");
    for (const auto& language : Languages()) {
        const json& table = Translations(language);
        // Lower-casing merges "Souls" and "souls" into one entry, so the set comes out smaller
        // than the table. In a lookup that ignores case, it would be unclear which text is meant.
        EXPECT_EQ(LowerKeys(table).size(), table.size()) << language << ": keys differ only by case";
        for (const auto& [key, text] : table.items()) {
            if (!text.is_string() || text.get<std::string>().empty()) {
                ADD_FAILURE() << language << ": " << key << " is not a non-empty text";
                // Skips the comparison below, which converts the value to a string and would throw
                // on a number or an object, ending the test before the remaining entries are seen.
                continue;
            }
            // A key unknown to English has nothing to compare with; the test on equal key sets
            // reports it.
            if (english.contains(key) && english.at(key).is_string()) {
                EXPECT_EQ(placeholders(text), placeholders(english.at(key).get<std::string>()))
                    << language << ": " << key;
            }
        }
    }
}

TEST(TranslationContent, EveryKeyTheGameAsksForExists) {
    std::vector<std::string> keys = kFixedKeys;
    const std::vector<std::string> fromConfig = ConfigKeys();
    keys.insert(keys.end(), fromConfig.begin(), fromConfig.end());
    // Checks every language on its own, so one failing table does not hide the gaps in the others.
    for (const auto& language : Languages())
        EXPECT_TRUE(Missing(language, keys).empty())
            << language << " lacks: " << Join(Missing(language, keys));
}

TEST(TranslationContent, EveryLiteralKeyInTheGameSourcesExists) {
    const std::map<std::string, std::string> used = SourceKeys();
    std::vector<std::string> keys;
    for (const auto& [key, file] : used) keys.push_back(key);
    for (const auto& language : Languages()) {
        std::vector<std::string> report;
        // Looking up the file by key works because Missing() returns the original spelling, which
        // is the spelling the map is keyed by.
        for (const auto& key : Missing(language, keys)) report.push_back(key + " (" + used.at(key) + ")");
        EXPECT_TRUE(report.empty()) << language << " lacks: " << Join(report);
    }
}
