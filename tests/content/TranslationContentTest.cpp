// Every language holds every key the game asks for: the fixed keys, the keys built
// from the configuration, and every literal key the game sources look up.

#include "ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace content;
using nlohmann::json;

namespace {

// Compares the translation tables with English and with the keys the game looks up. Those keys
// come from three sources: this fixed list, the names ConfigKeys builds from the configuration,
// and the literals SourceKeys finds by scanning the source text. Missing looks such keys up in a
// language ignoring case, whereas the comparison between tables is exact. The tests only read the
// tables and sources, so their order does not matter.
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
    // Turns one id into two keys: hat0 becomes hat0Name and hat0Description. An id met twice
    // merely repeats its keys, which does not change whether they are found.
    auto nameAndDescription = [&](const std::string& id) {
        keys.push_back(id + "Name");
        keys.push_back(id + "Description");
    };
    for (const auto& cat : Config().at("itemCategories")) {
        for (const auto& stat : cat.at("stats")) nameAndDescription(stat.get<std::string>());
        for (const auto& item : cat.at("items")) nameAndDescription(item.at("id").get<std::string>());
    }
    for (const auto& stone : Config().at("packItems")) nameAndDescription(stone.at("id").get<std::string>());
    // Counts the category position, which decides the shape of the description keys.
    int c = 0;
    for (const auto& cat : Config().at("achievementCategories")) {
        const std::string prefix = "achievement" + cat.at("id").get<std::string>();
        // Categories 0 and 1 have a single description for the whole category, built without an
        // achievement id. From category 2 on, each achievement needs its own, while titles are per
        // achievement throughout.
        if (c < 2) keys.push_back(prefix + "Description");
        for (const auto& a : cat.at("achievements")) {
            keys.push_back(prefix + a.at("id").get<std::string>() + "Title");
            if (c >= 2) keys.push_back(prefix + a.at("id").get<std::string>() + "Description");
        }
        ++c;
    }
    return keys;
}

// The literal keys of the calls TranslateText("...") in `source`, as written (escapes kept); a
// call whose argument is anything but one literal is passed over.
std::vector<std::string> TranslateTextLiterals(const std::string& source) {
    // Holds no parenthesis, so a call with blanks before it is still found. A longer identifier
    // that merely contains this text is dropped below, because its next character is not an
    // opening parenthesis.
    static const std::string kCall = "TranslateText";
    std::vector<std::string> keys;
    // Returns the first position at or after `at` that is not white space, or the text's length
    // when there is none. Callers must therefore test the bound before indexing.
    auto blanks = [&](std::size_t at) {
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at]))) ++at;
        return at;
    };
    for (std::size_t at = source.find(kCall); at != std::string::npos; at = source.find(kCall, at + 1)) {
        std::size_t i = blanks(at + kCall.size());
        if (i >= source.size() || source[i] != '(') continue;
        i = blanks(i + 1);
        if (i >= source.size() || source[i] != '"') continue;
        // Marks the first character after the opening quote. The loop below steps two characters
        // over a backslash, so an escaped quote does not end the literal.
        const std::size_t begin = ++i;
        while (i < source.size() && source[i] != '"') i += source[i] == '\\' ? 2 : 1;
        // Reached with no closing quote, or after a trailing backslash has carried the index past
        // the end; such a call is skipped.
        if (i >= source.size()) continue;
        const std::size_t end = i;
        i = blanks(i + 1);
        // The closing parenthesis must follow directly, so TranslateText( "buyFor" ) yields
        // buyFor, while a literal joined to a variable or followed by a second argument yields
        // nothing.
        if (i < source.size() && source[i] == ')') keys.push_back(source.substr(begin, end - begin));
    }
    return keys;
}

// Literal keys passed to TranslateText("...") anywhere under game/.
std::map<std::string, std::string> SourceKeys() {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> keys;  // key -> first file that uses it
    const fs::path root = fs::path(DRAVO_TESTS_DIR).parent_path() / "game";
    std::error_code ec;
    // The error_code forms report a folder that cannot be opened or advanced into through ec
    // instead of throwing, and the walk then ends with the keys found so far.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        // An empty file sets the fail state of the stream and leaves the text empty, which gives
        // no keys.
        text << in.rdbuf();
        // emplace leaves an existing entry alone, so a key keeps the file where the walk met it
        // first. Paths are stored relative to the folder above game, for short messages.
        for (const std::string& key : TranslateTextLiterals(text.str()))
            keys.emplace(key, fs::relative(it->path(), root.parent_path()).string());
    }
    return keys;
}

// The placeholders "{0}", "{1}" ... in a text.
std::set<std::string> Placeholders(const std::string& text) {
    // A set ignores order and repeats, so a translation may move placeholders around: "{1} of {0}"
    // matches "{0} of {1}".
    std::set<std::string> found;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        std::size_t close = open + 1;
        while (close < text.size() && std::isdigit(static_cast<unsigned char>(text[close]))) ++close;
        // At least one digit and a closing brace are required, so "{}", "{name}" and an unfinished
        // "{0" are ignored. For "{12}" the substring length is 3 - 0 + 1 = 4, which includes both
        // braces.
        if (close > open + 1 && close < text.size() && text[close] == '}') found.insert(text.substr(open, close - open + 1));
    }
    return found;
}

// Both sides are lower-cased for the lookup, but the result keeps the spelling and order of the
// input. A language whose table cannot be read is empty and so lacks all the requested keys.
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
    // English is the reference and is also compared with itself, which passes trivially.
    const json& english = Translations("English");
    for (const auto& language : languages) {
        const json& table = Translations(language);
        // Both directions are needed: the first list finds untranslated keys, the second finds
        // keys left behind or misspelled. contains() respects case, so "Souls" does not stand in
        // for "souls".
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
    const json& english = Translations("English");
    for (const auto& language : Languages()) {
        const json& table = Translations(language);
        // Keys such as "Souls" and "souls" collapse into one when lower-cased, making the set
        // smaller than the table.
        EXPECT_EQ(LowerKeys(table).size(), table.size()) << language << ": keys differ only by case";
        for (const auto& [key, text] : table.items()) {
            // The type is tested first because get<std::string>() throws on a value that is not a
            // string.
            if (!text.is_string() || text.get<std::string>().empty()) {
                ADD_FAILURE() << language << ": " << key << " is not a non-empty text";
                // Moves on to the next key, since the placeholder comparison needs a string.
                continue;
            }
            // A key absent from English is left to the key comparison test and is not reported
            // again here.
            if (english.contains(key) && english.at(key).is_string()) {
                EXPECT_EQ(Placeholders(text), Placeholders(english.at(key).get<std::string>()))
                    << language << ": " << key;
            }
        }
    }
}

TEST(TranslationContent, EveryKeyTheGameAsksForExists) {
    // A copy, because the configuration keys are appended and the shared list is constant.
    std::vector<std::string> keys = kFixedKeys;
    const std::vector<std::string> fromConfig = ConfigKeys();
    keys.insert(keys.end(), fromConfig.begin(), fromConfig.end());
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
        // Missing returns keys in their original spelling, so the lookup in the map finds the file
        // that uses them.
        for (const auto& key : Missing(language, keys)) report.push_back(key + " (" + used.at(key) + ")");
        EXPECT_TRUE(report.empty()) << language << " lacks: " << Join(report);
    }
}
