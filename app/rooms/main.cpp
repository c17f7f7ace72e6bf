// dravo-rooms [--listen HOST:PORT] [--config FILE] [--instances A,B,...] [--self HOST:PORT]
//             [--auth-url URL] [--auth-secret S] [--hook-url URL] [--hook-secret S]
//             [--pairing-secret S] [--websocket HOST:PORT] [--allowed-origins A,B,...]
// Every option may instead come from DRAVO_ROOMS_<NAME> (DRAVO_ROOMS_AUTH_SECRET ...), so the
// secrets need not sit in a file or on a command line.
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "servers/common/Cors.h"
#include "servers/common/HttpServer.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/rooms/RoomsServer.h"

namespace {

const char* kUsage =
    "usage: dravo-rooms [--listen HOST:PORT] [--config FILE] [--instances A,B,...] [--self HOST:PORT]\n"
    "                   [--auth-url URL] [--auth-secret S] [--hook-url URL] [--hook-secret S]\n"
    "  --listen       address to serve on (DRAVO_ROOMS_LISTEN; default 127.0.0.1:5055)\n"
    "  --config       JSON settings file (DRAVO_ROOMS_CONFIG)\n"
    "  --instances    every instance as clients reach it, the same list on each (DRAVO_ROOMS_INSTANCES)\n"
    "  --self         this instance's entry in that list (DRAVO_ROOMS_SELF; default the listen address)\n"
    "  --auth-url     the game server, for custom authentication (DRAVO_ROOMS_AUTH_URL)\n"
    "  --auth-secret  the secret the game server expects in X-Room-Secret (DRAVO_ROOMS_AUTH_SECRET)\n"
    "  --hook-url     where forwarded properties go (DRAVO_ROOMS_HOOK_URL; default AUTH_URL/roomHook)\n"
    "  --hook-secret  the key of the hooks' signatures (DRAVO_ROOMS_HOOK_SECRET)\n"
    "  --pairing-secret  the key of the matchmaker's pairings (DRAVO_ROOMS_PAIRING_SECRET); set, rooms\n"
    "                 are made only for a pair the matchmaker signed\n"
    "  --websocket    TCP address where browsers connect over WebSocket (DRAVO_ROOMS_WEBSOCKET;\n"
    "                 default none; port 0 takes a free one, named in the log)\n"
    "  --allowed-origins  comma-separated origins of the pages that may connect over WebSocket,\n"
    "                 such as http://127.0.0.1:8000 (DRAVO_ROOMS_ALLOWED_ORIGINS; default none)\n"
    "  --websocket-instances  every instance's WebSocket address, in the order of --instances\n"
    "                 (DRAVO_ROOMS_WEBSOCKET_INSTANCES), where browsers are redirected\n";

// Returns the exit code so main can end with one statement; it is called just before the loop
// thread exists, so nothing has to be stopped or joined.
int Fail(const std::string& message) {
  servers::LogError(message);
  return 1;
}

// Empty pieces are dropped, so "a,,b," gives two entries, a and b, and empty text gives none. A
// dropped piece does not keep its place, which matters for webSocketInstances: it goes by the
// order of instances. Blanks around an entry are kept.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // A new thread inherits the signal mask of the one that starts it, so this has to come before
  // the loop thread is created.
  servers::BlockShutdownSignals();
  servers::Options options("ROOMS", {"listen", "config", "instances", "self", "auth-url", "auth-secret", "hook-url",
                                     "hook-secret", "pairing-secret", "websocket", "allowed-origins",
                                     "websocket-instances"});
  // A value here is the exit code to end with; an empty optional means the arguments were read and
  // the start goes on.
  if (auto exit = options.ParseOrExit(argc, argv, kUsage)) return *exit;
  std::string error;
  rooms_server::RoomsConfig config;
  // The file is read before the other options so that each of them can overwrite what it set.
  // Without a path the defaults of RoomsConfig stand.
  if (auto path = options.Get("config"); path && !rooms_server::LoadRoomsConfig(*path, &config, &error))
    return Fail(error);
  // The host and port are written straight into config; without the option the address from the
  // file or the default stays as it is.
  if (auto listen = options.Get("listen");
      listen && !servers::SplitHostPort(*listen, &config.listenHost, &config.listenPort))
    return Fail("--listen must be HOST:PORT with a port from 0 (any free one) to 65535, not \"" + *listen + "\"");
  // An option replaces the whole setting, lists included: a file naming A and B with an option
  // naming C leaves just C.
  if (auto v = options.Get("instances")) config.instances = SplitList(*v);
  if (auto v = options.Get("self")) config.self = *v;
  if (auto v = options.Get("auth-url")) config.authUrl = *v;
  if (auto v = options.Get("auth-secret")) config.authSecret = *v;
  if (auto v = options.Get("hook-url")) config.hookUrl = *v;
  if (auto v = options.Get("hook-secret")) config.hookSecret = *v;
  if (auto v = options.Get("pairing-secret")) config.pairingSecret = *v;
  if (auto v = options.Get("websocket")) config.webSocketListen = *v;
  if (auto v = options.Get("allowed-origins")) config.allowedOrigins = servers::SplitOrigins(*v);
  if (auto v = options.Get("websocket-instances")) config.webSocketInstances = SplitList(*v);

  // The server is built from config here, so every override has to be done by now.
  rooms_server::RoomsServer server(config);
  // Start runs on the main thread, so its failure can still become the exit code.
  if (!server.Start(&error)) return Fail(error);
  // Run gets a thread of its own because the main thread spends its time waiting for the signal
  // below.
  std::thread loop([&] { server.Run(); });
  int sig = servers::WaitForShutdownSignal();
  servers::LogInfo(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                   ": closing every connection");
  // Stop has to come before join: join waits for Run to return, and Stop is what tells it to.
  server.Stop();
  // The thread uses server by reference, so it must have ended before main returns and destroys
  // it; destroying a thread still joinable would also terminate the process.
  loop.join();
  servers::LogInfo("stopped");
  return 0;
}
