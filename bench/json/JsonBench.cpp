// Start-up cost of the configuration: a document of about 100 KB shaped like the game's, parsed
// into records, and the same records written back.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace {

// One Visit template serves both directions, since ReadRecord and WriteRecord take the same
// record. A field left out of it would be neither read nor written. The commas only chain the
// calls, which run from left to right.
struct Item {
  std::string id;
  int tier = 0, subCategory = 0, coinPrice = 0, jadePrice = 0, length = 0;
  std::vector<int> baseStats, statUpgradeAmounts;
  float reach = 0, trailLength = 0;
  std::vector<std::string> wieldSlots, colors;
  std::string trailColor;
  bool isSpecial = false;
  template <class V> void Visit(V& v) {
    v("id", id), v("tier", tier), v("subCategory", subCategory), v("coinPrice", coinPrice);
    v("jadePrice", jadePrice), v("baseStats", baseStats);
    v("statUpgradeAmounts", statUpgradeAmounts), v("reach", reach), v("wieldSlots", wieldSlots);
    v("colors", colors), v("trailLength", trailLength), v("trailColor", trailColor);
    v("length", length), v("isSpecial", isSpecial);
  }
};

// Holds its items by value, so reading one category also fills a vector of Item records through
// their own Visit.
struct Category {
  std::string id;
  std::vector<std::string> stats;
  int numberOfTiers = 0, numberOfSubCategories = 0, maxLevel = 0;
  std::vector<Item> items;
  template <class V> void Visit(V& v) {
    v("id", id), v("stats", stats), v("numberOfTiers", numberOfTiers);
    v("numberOfSubCategories", numberOfSubCategories), v("items", items), v("maxLevel", maxLevel);
  }
};

struct Root {
  int version = 0;
  bool force = false;
  std::vector<Category> itemCategories;
  template <class V> void Visit(V& v) {
    v("version", version), v("force", force), v("itemCategories", itemCategories);
  }
};

// Writes 6 categories of 60 items. The counter n runs on across categories, so the ids go from
// item0 to item359 without repeats, while i restarts in each.
std::string MakeConfig() {
  std::string s = "{\"version\": 12, \"force\": false, \"itemCategories\": [\n";
  int n = 0;
  for (int c = 0; c < 6; ++c) {
    // The separator goes in front of each element but the first, as JSON allows no trailing comma.
    s += c ? ",\n" : "";
    s += "{\"id\": \"category" + std::to_string(c) + "\", \"stats\": [\"range\", \"soul\", "
         "\"lightning\", \"slowMotion\"], \"numberOfTiers\": 7, \"numberOfSubCategories\": 5, "
         "\"maxLevel\": 10, \"items\": [\n";
    for (int i = 0; i < 60; ++i, ++n) {
      s += i ? ",\n" : "";
      // For i = 59 this gives tier 4, subCategory 4 and coinPrice 14750.
      s += "  {\"id\": \"item" + std::to_string(n) + "\", \"tier\": " + std::to_string(i % 7 + 1) +
           ", \"subCategory\": " + std::to_string(i % 5) + ", \"coinPrice\": " +
           std::to_string(i * 250) + ", \"jadePrice\": 0, \"baseStats\": [3, 12, 0, 45], "
           "\"statUpgradeAmounts\": [1, 2, 0, 5], \"reach\": 1.75, \"wieldSlots\": "
           "[\"R_Weapon\", \"L_Weapon\"], \"colors\": [\"#a83232\", \"#32a852\"], "
           "\"trailLength\": 0.35, \"trailColor\": \"#ffffff\", \"length\": 2, "
           "\"isSpecial\": false}";
    }
    s += "]}";
  }
  return s + "]}\n";
}

// The text is built on the first call and kept, so the benchmarks share one document and later
// calls return a reference to it.
const std::string& Config() {
  static const std::string text = MakeConfig();
  return text;
}

void BM_ParseValue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(json::Parse(Config()));
  // Total bytes over all iterations, from which the library reports a rate per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Config().size()));
  state.counters["KB"] = static_cast<double>(Config().size()) / 1024;
}
BENCHMARK(BM_ParseValue)->Unit(benchmark::kMicrosecond);

void BM_ReadRecords(benchmark::State& state) {
  for (auto _ : state) {
    // A new Root for each pass makes every read start from empty vectors, so their allocation and
    // release are part of the cost.
    Root root;
    json::ReadRecord(Config(), root);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Config().size()));
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMicrosecond);

void BM_WriteRecords(benchmark::State& state) {
  Root root;
  // Read once outside the loop, so that only writing is timed.
  json::ReadRecord(Config(), root);
  for (auto _ : state) benchmark::DoNotOptimize(json::WriteRecord(root));
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
