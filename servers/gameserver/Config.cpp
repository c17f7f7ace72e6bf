/*
 * Turns the operator's JSON settings into a Config, all or nothing. LoadConfigFile works on a copy
 * of the caller's Config, passes each field of it through a typed reader, and hands the copy back
 * once the whole chain has succeeded. The readers defined here share one convention: an absent key
 * counts as success and leaves the field alone, while a bad value fills the error text and returns
 * false. Reward strings go through ValidRewardString, whose checks run in an order that lets it
 * convert the digits without an exception.
 */
#include "servers/gameserver/Config.h"

#include "platform/json/Document.h"
#include "servers/common/ConfigFile.h"

namespace gameserver {
namespace {

// Replaces all the bands or none: the strings gather in a local array, so a bad third entry leaves
// the first two in `out` as they were. An operator who wants to change one band has to list all
// six.
bool ReadRewards(const json::Value& doc, const char* key, std::array<std::string, kBandCount>* out,
                 std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  if (!v->IsArray() || v->Size() != kBandCount) {
    *error = std::string("\"") + key + "\" must be a list of " + std::to_string(kBandCount) + " reward strings";
    return false;
  }
  std::array<std::string, kBandCount> rewards;
  for (int i = 0; i < kBandCount; ++i) {
    rewards[i] = (*v)[i].AsString();
    if (!ValidRewardString(rewards[i])) {
      *error = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not \"type;amount\"";
      return false;
    }
  }
  *out = rewards;
  return true;
}

bool ReadContentVersions(const json::Value& doc, std::vector<std::string>* out, std::string* error) {
  const json::Value* v = doc.Find("acceptedContentVersions");
  if (!v) return true;
  std::vector<std::string> versions;
  // Items that are not strings, or are empty, are left out here, and the count below notices the
  // gap: ["a", 5, ""] gathers 1 of 3 and is refused. An empty list passes, 0 against 0, and clears
  // the versions set before.
  if (v->IsArray())
    for (const json::Value& item : v->Items())
      if (item.IsString() && !item.AsString().empty()) versions.push_back(item.AsString());
  if (!v->IsArray() || versions.size() != v->Size()) {
    *error = "\"acceptedContentVersions\" must be a list of content versions (\"config V data H\")";
    return false;
  }
  *out = std::move(versions);
  return true;
}

// Takes a JSON boolean and nothing that merely resembles one, so a quoted "true" is an error.
bool ReadBool(const json::Value& doc, const char* key, bool* out, std::string* error) {
  const json::Value* v = doc.Find(key);
  if (!v) return true;
  if (!v->IsBool()) {
    *error = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  *out = v->AsBool();
  return true;
}

}  // namespace

bool ValidRewardString(const std::string& reward) {
  auto semi = reward.find(';');
  // Bounds both lengths before any conversion: one to three digits of type, and at most ten
  // characters from the semicolon on, so one to nine digits of amount. "0;500" has its semicolon
  // at 1 and 4 characters from there; "2;" has no amount and fails.
  if (semi == std::string::npos || semi == 0 || semi + 1 >= reward.size() || semi > 3 || reward.size() - semi > 10)
    return false;
  // Refuses signs, spaces and a second semicolon, since only the first one's place is skipped.
  // With the lengths above, this keeps stoi and stoll from throwing.
  for (std::size_t i = 0; i < reward.size(); ++i)
    if (i != semi && (reward[i] < '0' || reward[i] > '9')) return false;
  int type = std::stoi(reward.substr(0, semi));
  long long amount = std::stoll(reward.substr(semi + 1));
  // Digits alone still allow an unknown type or a zero amount: "6;1" and "0;000" are refused here.
  return type >= 0 && type <= 5 && amount > 0 && amount < 1'000'000'000;
}

bool LoadConfigFile(const std::string& path, Config* config, std::string* error) {
  json::Value doc;
  if (!servers::ReadConfigFile(path, &doc, error)) return false;
  // Starting from the caller's values rather than a fresh Config is what lets absent keys keep
  // them; a field with no reader below, such as corsOrigins, passes through untouched.
  Config c = *config;
  std::string e;
  // The chain stops at the first reader that fails, so `e` holds one message and later mistakes
  // show up only after that one is corrected. A lower bound of 0 appears where zero has a meaning
  // of its own, as in eventLogDays, where it keeps everything.
  bool ok = servers::ReadConfigString(doc, "duelIp", &c.duelIp, &e) && servers::ReadConfigString(doc, "roomAuthSecret", &c.roomAuthSecret, &e) &&
            servers::ReadConfigString(doc, "roomHookSecret", &c.roomHookSecret, &e) &&
            servers::ReadConfigString(doc, "pairingSecret", &c.pairingSecret, &e) &&
            servers::ReadConfigNumber(doc, "pairingMaxAgeSeconds", &c.pairingMaxAgeSeconds, 1, 7 * 86400, &e) &&
            servers::ReadConfigNumber(doc, "ratedDuelsPerPairPerDay", &c.ratedDuelsPerPairPerDay, 0, 1'000'000, &e) &&
            servers::ReadConfigNumber(doc, "newDevicesPerMinutePerAddress", &c.newDevicesPerMinutePerAddress, 0.01, 1e6, &e) &&
            servers::ReadConfigNumber(doc, "newDevicesBurstPerAddress", &c.newDevicesBurstPerAddress, 1, 1'000'000, &e) &&
            servers::ReadConfigString(doc, "certFile", &c.certFile, &e) &&
            servers::ReadConfigString(doc, "promotionsFile", &c.promotionsFile, &e) && servers::ReadConfigString(doc, "keyFile", &c.keyFile, &e) &&
            servers::ReadConfigNumber(doc, "scoreCap", &c.scoreCap, 1, 2147483647.0, &e) &&
            servers::ReadConfigNumber(doc, "multiplierCap", &c.multiplierCap, 1, 2147483647.0, &e) &&
            servers::ReadConfigNumber(doc, "postsPerMinute", &c.postsPerMinute, 0.1, 100000, &e) &&
            servers::ReadConfigNumber(doc, "postBurst", &c.postBurst, 1, 100000, &e) &&
            servers::ReadConfigNumber(doc, "threads", &c.threads, 1, 1024, &e) &&
            servers::ReadConfigNumber(doc, "dbConnections", &c.dbConnections, 1, 1024, &e) &&
            servers::ReadConfigNumber(doc, "maxConnections", &c.maxConnections, 1, 1000000, &e) &&
            servers::ReadConfigNumber(doc, "connectionsPerAddress", &c.connectionsPerAddress, 1, 1000000, &e) &&
            servers::ReadConfigNumber(doc, "resetCheckSeconds", &c.resetCheckSeconds, 0, 86400, &e) &&
            servers::ReadConfigNumber(doc, "eventLogDays", &c.eventLogDays, 0, 100000, &e) &&
            servers::ReadConfigNumber(doc, "roomTicketSeconds", &c.roomTicketSeconds, 1, 3600, &e) &&
            servers::ReadConfigNumber(doc, "duelSettleWindowSeconds", &c.duelSettleWindowSeconds, 1, 86400, &e) &&
            ReadBool(doc, "console", &c.console, &e) && ReadBool(doc, "consoleHttpsFront", &c.consoleHttpsFront, &e) &&
            servers::ReadConfigString(doc, "consoleListen", &c.consoleListen, &e) &&
            servers::ReadConfigNumber(doc, "consoleSessionMinutes", &c.consoleSessionMinutes, 1, 43200, &e) &&
            servers::ReadConfigNumber(doc, "consoleSignInFailures", &c.consoleSignInFailures, 1, 1000, &e) &&
            ReadRewards(doc, "dailyRewards", &c.dailyRewards, &e) && ReadRewards(doc, "weeklyRewards", &c.weeklyRewards, &e) &&
            ReadContentVersions(doc, &c.acceptedContentVersions, &e) &&
            servers::ReadConfigString(doc, "assetsDir", &c.assetsDir, &e) &&
            ReadBool(doc, "plainScorePosts", &c.plainScorePosts, &e) &&
            servers::ReadConfigNumber(doc, "runVerifyWaitSeconds", &c.runVerifyWaitSeconds, 0, 7 * 86400, &e) &&
            servers::ReadConfigNumber(doc, "keptRunsPerDay", &c.keptRunsPerDay, 0, 1'000'000, &e) &&
            servers::ReadConfigNumber(doc, "runLogDays", &c.runLogDays, 0, 100000, &e) &&
            servers::ReadConfigNumber(doc, "placeRunsMs", &c.placeRunsMs, 10, 60'000, &e) &&
            servers::ReadConfigNumber(doc, "pendingRunsPerPlayer", &c.pendingRunsPerPlayer, 1, 1'000'000, &e);
  if (!ok) {
    *error = path + ": " + e;
    return false;
  }
  *config = c;
  return true;
}

}  // namespace gameserver
