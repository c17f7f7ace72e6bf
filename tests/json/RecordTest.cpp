/*
 * Checks how JSON documents are read into plain structs and written back. Each struct names its
 * fields once in Visit, and ReadRecord, WriteRecord and ToValue all work through that list. The
 * tests share one sample document and a few small structs, and separate three outcomes: a value is
 * taken, a value of the wrong kind is passed over with a warning that gives its path, or the whole
 * document is refused and the target stays as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace {

struct Item {
  std::string id;
  int tier = 0;
  std::vector<int> baseStats;
  float reach = 0;
  double trailLength = 0;
  std::vector<std::string> wieldSlots;
  bool isSpecial = false;
  int level = 1;  // set by the game, never read from the document

  // The names given here are the keys as written, and their order is the order of the output. A
  // field left out, such as level, is neither read nor written.
  template <class V> void Visit(V& v) {
    v("id", id);
    v("tier", tier);
    v("baseStats", baseStats);
    v("reach", reach);
    v("trailLength", trailLength);
    v("wieldSlots", wieldSlots);
    v("isSpecial", isSpecial);
  }
  // Compares level too, although it is not in Visit, so a round trip is equal only if level has
  // its default.
  bool operator==(const Item&) const = default;
};

struct Category {
  std::string id;
  int maxLevel = 0;
  std::vector<Item> items;
  template <class V> void Visit(V& v) {
    v("id", id);
    v("maxLevel", maxLevel);
    v("items", items);
  }
  bool operator==(const Category&) const = default;
};

// Between them the fields cover the container kinds: lists of records, nested lists, a map, an
// optional and a raw JSON value.
struct Root {
  int version = 0;
  bool force = false;
  std::int64_t stamp = 0;
  std::vector<Category> itemCategories;
  std::vector<std::vector<int>> grid;
  std::map<std::string, int> counts;
  std::optional<std::string> note;
  json::Value raw;  // kept as written
  template <class V> void Visit(V& v) {
    v("version", version);
    v("force", force);
    v("stamp", stamp);
    v("itemCategories", itemCategories);
    v("grid", grid);
    v("counts", counts);
    v("note", note);
    v("raw", raw);
  }
  bool operator==(const Root&) const = default;
};

// Keys in odd case, such as VERSION and BASESTATS, must still find their fields, while comment,
// extra and trailColor belong to no field.
const char* const kConfig = R"({
  "VERSION": 3, "Force": true, "stamp": 5000000000, "comment": "ignored",
  "itemCategories": [
    {"id": "weapons", "maxLevel": 5, "extra": {"deep": [1, 2, {"x": null}]}, "items": [
      {"ID": "fist", "tier": 1, "BASESTATS": [3, 1, 0], "reach": 0.1, "trailLength": 2.5,
       "wieldSlots": ["R_Hand", "L_Hand"], "trailColor": "#fff"},
      {"id": "dagger", "Tier": 2, "baseStats": [], "reach": 1, "isSpecial": true}
    ]},
    {"id": "hats", "items": []}
  ],
  "grid": [[1, 2], [], [3]],
  "counts": {"a": 1, "b": 2},
  "note": "hello",
  "raw": {"k": [1, "two", 3.0]}
})";

TEST(JsonRecord, ReadsNestedRecordsMatchingKeysIgnoringCase) {
  Root root;
  std::string error;
  json::Warnings warnings;
  ASSERT_TRUE(json::ReadRecord(kConfig, root, &error, &warnings)) << error;
  EXPECT_EQ(error, "");
  // Keys that no field asks for are skipped silently, even with nested content; only wrong kinds
  // warn.
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  EXPECT_EQ(root.version, 3);
  EXPECT_TRUE(root.force);
  EXPECT_EQ(root.stamp, 5000000000);
  ASSERT_EQ(root.itemCategories.size(), 2u);
  const Category& weapons = root.itemCategories[0];
  EXPECT_EQ(weapons.maxLevel, 5);
  ASSERT_EQ(weapons.items.size(), 2u);
  const Item& fist = weapons.items[0];
  EXPECT_EQ(fist.id, "fist");
  EXPECT_EQ(fist.baseStats, (std::vector<int>{3, 1, 0}));
  // The document's 0.1 is narrowed to float, so it equals 0.1f but would not equal the double 0.1.
  EXPECT_EQ(fist.reach, 0.1f);
  EXPECT_EQ(fist.trailLength, 2.5);
  EXPECT_EQ(fist.wieldSlots, (std::vector<std::string>{"R_Hand", "L_Hand"}));
  EXPECT_FALSE(fist.isSpecial);
  EXPECT_EQ(fist.level, 1);
  const Item& dagger = weapons.items[1];
  EXPECT_EQ(dagger.tier, 2);
  EXPECT_EQ(dagger.reach, 1.0f);  // a float field takes an integer
  EXPECT_TRUE(dagger.isSpecial);
  EXPECT_TRUE(dagger.wieldSlots.empty());
  EXPECT_EQ(root.itemCategories[1].maxLevel, 0);  // absent: zero
  EXPECT_EQ(root.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
  EXPECT_EQ(root.counts, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(root.note, "hello");
  // The raw value keeps its kinds as parsed: 3.0 is still a floating number and is not written as
  // 3.
  EXPECT_EQ(json::Write(root.raw), R"({"k":[1,"two",3.0]})");
}

TEST(JsonRecord, AbsentAndNullKeysKeepEarlierValues) {
  Item item;
  item.id = "keep";
  item.tier = 4;
  item.baseStats = {9};
  // Reading into a filled record merges: tier is null and stays 4, id and baseStats are absent and
  // stay, and only reach changes.
  ASSERT_TRUE(json::ReadRecord(R"({"tier": null, "reach": 2, "unknown": [1]})", item));
  EXPECT_EQ(item.id, "keep");
  EXPECT_EQ(item.tier, 4);
  EXPECT_EQ(item.baseStats, std::vector<int>{9});
  EXPECT_EQ(item.reach, 2.0f);
}

// The defaults are non-zero and the numbers differ from each other, so a field that was kept can
// be told from one that was zeroed or mixed up with another.
struct Probe {
  int i = 11;
  std::int64_t l = 12;
  float f = 13;
  bool b = true;
  std::string s = "keep";
  template <class V> void Visit(V& v) {
    v("i", i);
    v("l", l);
    v("f", f);
    v("b", b);
    v("s", s);
  }
};

struct KindCase {
  const char* field;
  const char* value;
  const char* after;  // the field's value written back
  bool warned;
};

// A floating number is taken as an integer only when it is whole and in range: 3.0 passes, 3.7 is
// refused rather than cut to 3. 3e9 fits l but not i, and 1e39 is beyond a float. Strings and
// booleans are not converted, and null keeps the field without a warning.
const KindCase kKinds[] = {
    {"i", "3", "3", false},
    {"i", "3.0", "3", false},
    {"i", "-2.0", "-2", false},
    {"i", "3.7", "11", true},
    {"i", "-0.5", "11", true},
    {"i", "-2147483648", "-2147483648", false},
    {"i", "2147483648", "11", true},
    {"i", "3e9", "11", true},
    {"i", "1e300", "11", true},
    {"i", "\"3\"", "11", true},
    {"i", "true", "11", true},
    {"i", "[3]", "11", true},
    {"i", "null", "11", false},
    {"l", "3e9", "3000000000", false},
    {"l", "9223372036854775807", "9223372036854775807", false},
    {"l", "9223372036854775808", "12", true},
    {"f", "2", "2.0", false},
    {"f", "-0.25", "-0.25", false},
    {"f", "1e39", "13.0", true},
    {"f", "\"2\"", "13.0", true},
    {"b", "false", "false", false},
    {"b", "0", "true", true},
    {"b", "\"false\"", "true", true},
    {"s", "\"\"", "\"\"", false},
    {"s", "5", "\"keep\"", true},
    {"s", "{}", "\"keep\"", true},
};

TEST(JsonRecord, WrongKindsKeepTheFieldAndWarn) {
  for (const auto& c : kKinds) {
    const std::string text = std::string("{\"") + c.field + "\": " + c.value + "}";
    SCOPED_TRACE(text);
    Probe probe;
    json::Warnings warnings;
    std::string error;
    // A wrong kind in a field is not an error: the read succeeds, and the caller learns of it only
    // through the warnings.
    ASSERT_TRUE(json::ReadRecord(text, probe, &error, &warnings)) << error;
    const json::Value back = json::ToValue(probe);
    EXPECT_EQ(json::Write(back[c.field]), c.after);
    if (c.warned) {
      // Exactly one warning is expected, and it starts with the field's name, so the reader can
      // find the place in the document.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].rfind(std::string(c.field) + ": expected ", 0), 0u) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
}

// A bad element is kept as a default value instead of being dropped, so the elements after it keep
// their index. This matters for lists whose positions carry meaning.
TEST(JsonRecord, ListElementsOfTheWrongKindKeepTheirPositions) {
  Category category;
  json::Warnings warnings;
  ASSERT_TRUE(json::ReadRecord(R"({"items": [
      {"id": "a", "baseStats": [1, "x", 2.5, null, 4]},
      7,
      {"id": "c", "wieldSlots": {"not": "a list"}}]})",
                               category, nullptr, &warnings));
  ASSERT_EQ(category.items.size(), 3u);
  // The string, 2.5 and null all become 0, and 4 stays at index 4. Null is accepted silently,
  // which is why the warnings below skip index 3.
  EXPECT_EQ(category.items[0].baseStats, (std::vector<int>{1, 0, 0, 0, 4}));
  EXPECT_EQ(category.items[1], Item{});
  EXPECT_EQ(category.items[2].id, "c");
  EXPECT_TRUE(category.items[2].wieldSlots.empty());
  // Warnings come in document order, each with the full path down to the element.
  EXPECT_EQ(warnings, (json::Warnings{
                          "items[0].baseStats[1]: expected integer, got string \"x\"",
                          "items[0].baseStats[2]: expected integer, got number 2.5",
                          "items[1]: expected object, got integer 7",
                          "items[2].wieldSlots: expected array, got object",
                      }));
}

TEST(JsonRecord, WriteReadRoundTripKeepsEverything) {
  Root root;
  ASSERT_TRUE(json::ReadRecord(kConfig, root));
  // A third has no finite decimal form, so equality after the round trip depends on writing enough
  // digits.
  root.itemCategories[0].items[0].trailLength = 1.0 / 3.0;
  // The last value, level, has to be 1: it is not written, so the item read back has the default,
  // and the comparison includes it.
  root.itemCategories[1].items.push_back(Item{"é \"q\"", 7, {-1}, 1e-3f, 0, {}, true, 1});

  for (json::Style style : {json::Style::Compact, json::Style::Pretty}) {
    const std::string text = json::WriteRecord(root, style);
    // A fresh record for each style, because absent keys keep earlier values and could hide
    // something the text lost.
    Root back;
    std::string error;
    ASSERT_TRUE(json::ReadRecord(text, back, &error)) << error;
    EXPECT_EQ(back, root) << text;
  }

  // Keys as declared, fields in declaration order, floats in their shortest form.
  const std::string text = json::WriteRecord(root.itemCategories[0].items[0]);
  // The float reach is written as 0.1, not as the longer digits of the same value widened to
  // double. The keys are spelled as in Visit, although the document had ID and BASESTATS.
  EXPECT_EQ(text,
            R"({"id":"fist","tier":1,"baseStats":[3,1,0],"reach":0.1,)"
            R"("trailLength":0.3333333333333333,"wieldSlots":["R_Hand","L_Hand"],"isSpecial":false})");
}

// An optional differs from other fields in two ways: when empty it is left out of the output, and
// null clears it instead of keeping the old value. A wrong kind still keeps the old value and
// warns.
TEST(JsonRecord, OptionalFields) {
  Root root;
  EXPECT_EQ(json::WriteRecord(root).find("note"), std::string::npos);  // empty: left out
  ASSERT_TRUE(json::ReadRecord(R"({"note": "x"})", root));
  EXPECT_EQ(root.note, "x");
  json::Warnings warnings;
  ASSERT_TRUE(json::ReadRecord(R"({"note": 4})", root, nullptr, &warnings));
  EXPECT_EQ(root.note, "x");
  EXPECT_EQ(warnings.size(), 1u);
  ASSERT_TRUE(json::ReadRecord(R"({"note": null})", root));
  EXPECT_EQ(root.note, std::nullopt);
}

TEST(JsonRecord, TranslationTableIgnoringCase) {
  using Table = std::map<std::string, std::string, json::KeyLess>;
  // The earlier entry shows that a map is replaced as a whole, unlike a record, which keeps what
  // the document does not mention.
  Table table{{"old", "gone"}};
  json::Warnings warnings;
  std::string error;
  ASSERT_TRUE(json::ReadRecord(
      R"({"namelessWarrior": "Nameless", "souls": "Souls", "bad": 3, "SOULS": "Souls!"})", table,
      &error, &warnings))
      << error;
  EXPECT_EQ(table.size(), 2u);  // the whole table is replaced
  EXPECT_EQ(table.at("NAMELESSWARRIOR"), "Nameless");
  // souls and SOULS are one key under KeyLess, so the later value wins and the table ends with two
  // entries.
  EXPECT_EQ(table.at("souls"), "Souls!");
  // A bad entry is left out of a map, whereas a list keeps its place with a default, since no
  // position depends on it.
  EXPECT_EQ(table.count("bad"), 0u);
  EXPECT_EQ(warnings, json::Warnings{"bad: expected string, got integer 3"});

  Table back;
  ASSERT_TRUE(json::ReadRecord(json::WriteRecord(table), back));
  // Map equality compares keys with their exact case, so the spelling has to survive the round
  // trip as well.
  EXPECT_EQ(back, table);
}

// The first two texts hold a complete version member before their error, so a reader that filled
// fields while still parsing would leave 9 behind. A wrong kind at the top is an error too, not a
// warning, because nothing could be read from it.
TEST(JsonRecord, BadDocumentsAreErrorsAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\"version\": 9,", "line 1, column 15:"},
      {"{\"version\": 9} {}", "line 1, column 16:"},
      {"[{\"version\": 9}]", "expected object at the top, got array"},
      {"9", "expected object at the top, got integer"},
      {"", "line 1, column 1:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Root root;
    root.version = 1;
    std::string error;
    EXPECT_FALSE(json::ReadRecord(c.text, root, &error));
    // Syntax errors start with a position, while a wrong top-level kind names the kinds instead.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(root.version, 1);
  }
}

TEST(JsonRecord, ArrayAtTheTopFillsAListOfRecords) {
  // Starts with one entry, so a final size of 2 shows that the list is replaced, not appended to.
  std::vector<Item> entries{Item{}};
  std::string error = "stale";
  ASSERT_TRUE(json::ReadRecord(R"([{"id": "a"}, {"id": "b", "tier": 2}])", entries, &error));
  EXPECT_EQ(error, "");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].id, "b");
  EXPECT_EQ(entries[1].tier, 2);
  // A list needs an array at the top, just as a record needs an object, and the failed read leaves
  // both entries in place.
  EXPECT_FALSE(json::ReadRecord(R"({"id": "a"})", entries, &error));
  EXPECT_EQ(entries.size(), 2u);
}

}  // namespace
