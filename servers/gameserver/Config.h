#pragma once
// The operator's settings of the game server, from the JSON file given with --config. Every
// key is optional; absent keys keep the defaults below. Example:
//
//   {"duelIp": "mm.example.net", "scoreCap": 5000000, "postsPerMinute": 30,
//    "dailyRewards": ["1;30", "1;15", "3;1", "2;1", "0;500", "0;200"],
//    "roomAuthSecret": "...", "certFile": "/etc/dravo/cert.pem", "keyFile": "/etc/dravo/key.pem"}
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "servers/gameserver/Boards.h"

namespace gameserver {

struct Config {
  // Address of the matchmaking server sent in player data; empty keeps the game's default.
  std::string duelIp;
  // Scores and masteries above these are refused as implausible.
  std::int64_t scoreCap = 10'000'000;
  std::int64_t multiplierCap = 1'000'000;
  // Per-player limit on score and duel posts: a bucket of `postBurst` refilled at this rate.
  double postsPerMinute = 60;
  int postBurst = 20;
  // "type;amount" per band, best band first (types: 0 souls, 1 jades, 2-5 packs of kinds 0-3).
  // The game doubles souls it credits, as it does for every soul income.
  std::array<std::string, kBandCount> dailyRewards{"1;30", "1;15", "3;1", "2;1", "0;500", "0;200"};
  std::array<std::string, kBandCount> weeklyRewards{"1;100", "1;50", "5;1", "4;1", "1;10", "0;1000"};
  // The secret the room service sends with its custom authentication; empty turns the endpoint off.
  std::string roomAuthSecret;
  // How long a room ticket (POST /roomTicket) stays valid, in seconds; each is accepted once.
  int roomTicketSeconds = 60;
  // The operator's cross-promotions (PromotionConfig.h); empty: none are offered.
  std::string promotionsFile;
  // The key of the room service's web hook signatures; empty turns duel settlement off.
  std::string roomHookSecret;
  // The key of the matchmaker's pairings (servers/common/Pairing.h): set, a duel is rated only
  // when both its sides hold passes to the room, and the sides are the passes' (empty: the
  // players' own "isTeam1").
  std::string pairingSecret;
  // A pairing older than this settles nothing.
  int pairingMaxAgeSeconds = 3600;
  // Rated duels between the same two players in one day of the daily board (07:00 UTC to
  // 07:00 UTC); past it a duel settles without rating or weekly points.
  int ratedDuelsPerPairPerDay = 5;
  // New devices signing in from one address: a bucket of `newDevicesBurstPerAddress` refilled at
  // this rate. Generous, as many players share an address behind a carrier's NAT.
  double newDevicesPerMinutePerAddress = 10;
  int newDevicesBurstPerAddress = 100;
  // Both set: serve HTTPS.
  std::string certFile, keyFile;
  // Origins of pages allowed to call the server from a browser (the game's web build), such as
  // "http://127.0.0.1:8000"; empty: none. Set from --cors-origins, not from the file.
  std::vector<std::string> corsOrigins;
  int threads = 16;
  int dbConnections = 16;
  // Open connections in all and from one address (behind a proxy or a load balancer, whose
  // address they all share, raise the second); past them new ones are refused at once.
  int maxConnections = 10000;
  int connectionsPerAddress = 64;
  // How often the server looks for a closed period to reset (0: only at start, for tests).
  int resetCheckSeconds = 15;
  // Days the usage events are kept one by one (their daily counts stay); 0 keeps them all.
  int eventLogDays = 90;
  // A duel room whose sides published their own final scores but whose master never published
  // the result is settled this long after the first of them, from what was published: a side
  // that never published its final loses by forfeit. Looked for at each period check.
  int duelSettleWindowSeconds = 120;
  // The operator's console at /console (sign-in with `dravo-gameserver operator add`).
  bool console = true;
  // "HOST:PORT" to serve the console on a listener of its own (such as a private address);
  // empty: on the game server's address.
  std::string consoleListen;
  // The console sits behind a front (a proxy, a load balancer) that speaks HTTPS to browsers:
  // its cookie is then marked Secure as when this server speaks HTTPS itself.
  bool consoleHttpsFront = false;
  // How long a console sign-in lasts.
  int consoleSessionMinutes = 480;
  // Failed console sign-ins one address may make in 15 minutes before it must wait.
  int consoleSignInFailures = 5;
  // The content versions whose runs rank ("config V data H", as the game stamps its replays);
  // empty: the version of the assets folder in `assetsDir`. A run of another version is refused
  // at posting, as its fight cannot be played back here.
  std::vector<std::string> acceptedContentVersions;
  std::string assetsDir;
  // Ranks plain score posts without a replay as they were before verification existed (a private
  // or test server); off, such a post is answered 409 and ranks nothing.
  bool plainScorePosts = false;
  // A day's board closes once its runs posted before its end are verified; those still waiting
  // this long after the end are rejected, so the close is never held for good.
  int runVerifyWaitSeconds = 1800;
  // The replays kept after their day: the best of each day, besides every player's own best.
  int keptRunsPerDay = 100;
  // Days the runs whose replays were forgotten are kept (their verdicts, reasons and timing
  // marks, for a look); 0 keeps them all.
  int runLogDays = 90;
  // A player's runs waiting for verification at once; past it a post is answered 429. Runs
  // take the verifiers a fraction of a second, so only a flood of posts meets it.
  int pendingRunsPerPlayer = 10;
  // How often verified runs are looked for to put on the boards, in milliseconds.
  int placeRunsMs = 250;
};

// Reads the file over `config`. False and `error` on unreadable text, a value of the wrong kind
// or a reward string that is not "type;amount"; `config` is then unchanged.
bool LoadConfigFile(const std::string& path, Config* config, std::string* error);
// True when `reward` is two decimal integers joined by ";" with a known type and a positive amount.
bool ValidRewardString(const std::string& reward);

}  // namespace gameserver
