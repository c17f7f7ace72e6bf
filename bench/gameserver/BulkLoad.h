#pragma once
// Fills a fresh game server database with many players straight in SQL (going through the
// server would take an hour): players b1..bN, each on today's daily and the overall survival
// board, with the bucket counts the server keeps. `sampled` players get real tokens.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BenchPlayer {
  std::string id, token;
};

// A fresh database for `store`: "sqlite", a file in `folder`; "postgres", a new database of the
// shared throw-away cluster. Empty, with the reason on stderr, when there is none.
std::string FreshDatabase(const std::string& store, const std::string& folder);

std::vector<BenchPlayer> BulkLoad(const std::string& url, std::int64_t players, int sampled, std::int64_t dailyPeriod);

}  // namespace bench
