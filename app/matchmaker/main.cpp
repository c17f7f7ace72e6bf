// dravo-matchmaker [--listen HOST:PORT] [--config FILE] [--metrics HOST:PORT] [--pairing-secret S]
//                  [--websocket HOST:PORT] [--allowed-origins A,B,...]
// Every option may instead come from DRAVO_MATCHMAKER_LISTEN, _CONFIG, _METRICS, _PAIRING_SECRET,
// _WEBSOCKET and _ALLOWED_ORIGINS; the command line wins over the environment, and both over the file.
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "servers/common/Cors.h"
#include "servers/common/HttpServer.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/matchmaker/Config.h"
#include "servers/matchmaker/Matchmaker.h"

namespace {

const char* kUsage =
    "usage: dravo-matchmaker [--listen HOST:PORT] [--config FILE] [--metrics HOST:PORT]\n"
    "  --listen   UDP address for players (DRAVO_MATCHMAKER_LISTEN; default 127.0.0.1:1946;\n"
    "             port 0 takes a free one, named in the log)\n"
    "  --config   JSON settings file (DRAVO_MATCHMAKER_CONFIG)\n"
    "  --metrics  HTTP address of /metrics (DRAVO_MATCHMAKER_METRICS; default none)\n"
    "  --pairing-secret  key of the pairings' signatures, shared with the room service and the game\n"
    "             server (DRAVO_MATCHMAKER_PAIRING_SECRET; default none: pairings go unsigned)\n"
    "  --websocket  TCP address where browsers connect over WebSocket (DRAVO_MATCHMAKER_WEBSOCKET;\n"
    "             default none; port 0 takes a free one, named in the log)\n"
    "  --allowed-origins  comma-separated origins of the pages that may connect over WebSocket, such\n"
    "             as http://127.0.0.1:8000 (DRAVO_MATCHMAKER_ALLOWED_ORIGINS; default none)\n";

// Logs the message and gives the exit code 1 that main returns when a step of the start fails.
int Fail(const std::string& message) {
  servers::LogError(message);
  return 1;
}

}  // namespace

// Gathers the settings, starts the matchmaker and runs its loop on a second thread, which leaves
// the main thread free to wait for a signal.
int main(int argc, char** argv) {
  // Must precede the loop's thread, which inherits this signal mask; otherwise a signal could end
  // the process there instead of reaching the wait below.
  servers::BlockShutdownSignals();
  // Each name also gives its environment variable: "pairing-secret" is read from
  // DRAVO_MATCHMAKER_PAIRING_SECRET.
  servers::Options options("MATCHMAKER", {"listen", "config", "metrics", "pairing-secret", "websocket", "allowed-origins"});
  if (auto exit = options.ParseOrExit(argc, argv, kUsage)) return *exit;
  std::string error;
  matchmaker::Config config;
  if (auto path = options.Get("config"); path && !matchmaker::LoadConfigFile(*path, &config, &error)) return Fail(error);
  if (auto listen = options.Get("listen")) config.listen = *listen;
  if (auto metrics = options.Get("metrics")) config.metricsListen = *metrics;
  if (auto secret = options.Get("pairing-secret")) config.pairingSecret = *secret;
  if (auto v = options.Get("websocket")) config.webSocketListen = *v;
  // Replaces the file's list of origins rather than adding to it.
  if (auto v = options.Get("allowed-origins")) config.allowedOrigins = servers::SplitOrigins(*v);

  matchmaker::Matchmaker server(config);
  // Fails before the thread exists, so returning here leaves nothing to join; destroying a
  // joinable std::thread would terminate the process.
  if (!server.Start(&error)) return Fail(error);
  // The thread uses `server` by reference, so it has to be joined before main returns.
  std::thread loop([&] { server.Run(); });
  int sig = servers::WaitForShutdownSignal();
  servers::LogInfo(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                   ": closing every connection with \"" + matchmaker::reasons::kStopping + "\"");
  // Stop comes before the join, which waits until Run has returned.
  server.Stop();
  loop.join();
  // Read after the join, when the loop can no longer change the figures.
  servers::LogInfo(server.StatsLine());
  servers::LogInfo("stopped");
  return 0;
}
