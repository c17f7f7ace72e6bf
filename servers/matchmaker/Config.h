#pragma once
// The operator's settings of the matchmaking server, from the JSON file given with --config.
// Every key is optional; absent keys keep the defaults below. Example:
//
//   {"priorityAfterSeconds": 20, "graceSeconds": 5, "maxWaiting": 50000,
//    "connectionsPerSecondPerAddress": 5, "statsIntervalSeconds": 30}
#include <string>
#include <vector>

namespace matchmaker {

struct Config {
  // Where to listen for players (the game connects to port 1946; a public server listens on
  // 0.0.0.0:1946) and, when set, where to serve
  // the counters at /metrics over HTTP.
  std::string listen = "127.0.0.1:1946";
  std::string metricsListen;
  // Where browsers connect over WebSocket (TCP "HOST:PORT"; port 0 a free one), with the same
  // messages and limits as over UDP; empty: nowhere. Pages may connect from `allowedOrigins`
  // only ("http://127.0.0.1:8000"; set from the command line, not from the file).
  std::string webSocketListen;
  std::vector<std::string> allowedOrigins;
  // A searcher left alone this long is sent back with "priority", to return with a higher one.
  double priorityAfterSeconds = 15;
  // A paired player closes with "bye" after its room message; one still open this long after
  // it is closed by the server.
  double graceSeconds = 5;
  // A connection that sends no search request this long is closed.
  double requestTimeoutSeconds = 10;
  // A searcher whose connection has acknowledged nothing this long (it is pinged every
  // second) is not paired: its link may be dead, and its partner would wait alone.
  double quietLimitSeconds = 3;
  // Searchers waiting at once; more are turned away with "server busy".
  int maxWaiting = 100'000;
  // Open connections at once (spread over several network hosts past 4,095).
  int maxConnections = 30'000;
  // New connections per address: a bucket of `connectionBurstPerAddress` refilled at this rate.
  // Generous, because many players can share one address behind a carrier's NAT. Requests to
  // open a connection are limited at twice these before they take a connection slot.
  double connectionsPerSecondPerAddress = 10;
  int connectionBurstPerAddress = 50;
  // Claimed priorities are capped here: the server only ever asks for one step at a time.
  int maxPriority = 100;
  // Malformed or unexpected messages one connection may send before it is closed.
  int maxBadMessages = 8;
  // The key of the pairings' signatures (servers/common/Pairing.h), shared with the room service
  // and the game server; empty: room messages carry no pass.
  std::string pairingSecret;
  // How often the stats line goes to the log (0: never).
  double statsIntervalSeconds = 60;
};

// Reads the file over `config`. False and `error` on unreadable text or a value of the wrong
// kind or out of range; `config` is then unchanged.
bool LoadConfigFile(const std::string& path, Config* config, std::string* error);

}  // namespace matchmaker
