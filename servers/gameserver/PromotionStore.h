#pragma once
// Where the promotion server keeps the actions devices report: one row per report with its time,
// in the game server's database (its own table, made when missing). Safe from many threads and
// from several servers on one database.
#include <cstdint>
#include <string>
#include <vector>

#include "servers/common/ConnectionPool.h"

namespace gameserver {

struct PromotionAction {
  int appId = 0, adAppId = 0;
  int actionType = 0;  // 0 ended without a tap, 1 tapped
  int lifetime = 0;
  int platform = 0;  // 1 Android, 0 others
  std::int64_t atMs = 0;
};

class PromotionStore {
 public:
  // "sqlite:PATH" or "postgresql://..."; throws sql::Error when it cannot be opened.
  PromotionStore(const std::string& url, int connections);
  void Record(const PromotionAction& action);
  // Stored actions of a promoted application of one type (operators and tests).
  std::int64_t Count(int adAppId, int actionType);
  // The latest `limit` actions, newest first.
  std::vector<PromotionAction> Latest(int limit);

 private:
  sql::ConnectionPool pool_;
};

}  // namespace gameserver
