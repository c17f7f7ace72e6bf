// dravo-gameserver --listen HOST:PORT --db URL [--config FILE] [--promotions FILE]
// dravo-gameserver rate MU1 SIGMA1 MU2 SIGMA2 RESULT
// dravo-gameserver migrate --db URL
// dravo-gameserver operator add NAME | remove NAME | list [--db URL]
// Every option may instead come from DRAVO_GAMESERVER_LISTEN, _DB, _CONFIG and _PROMOTIONS; the
// room service's secrets also from DRAVO_GAMESERVER_ROOM_SECRET and _ROOM_HOOK_SECRET, and the
// matchmaker's from _PAIRING_SECRET, so they need not sit in a file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/content/ContentHash.h"
#include "servers/common/Cors.h"
#include "servers/common/HttpServer.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/common/Sql.h"
#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/GameServer.h"
#include "servers/gameserver/MigrateCommand.h"
#include "servers/gameserver/PromotionConfig.h"
#include "servers/gameserver/PromotionServer.h"
#include "servers/gameserver/PromotionStore.h"
#include "servers/gameserver/RateCommand.h"
#include "servers/gameserver/console/ConsoleStore.h"
#include "servers/gameserver/console/OperatorCommand.h"

namespace {

// Adjacent literals join into one string, so DRAVO_ASSETS_DIR must be a macro that expands to a
// string literal.
const char* kUsage =
    "usage: dravo-gameserver [--listen HOST:PORT] [--db URL] [--config FILE]\n"
    "  --listen   address to serve on (DRAVO_GAMESERVER_LISTEN; default 127.0.0.1:8080)\n"
    "  --db       sqlite:PATH or postgresql://... (DRAVO_GAMESERVER_DB;\n"
    "             default sqlite: in the user's data directory)\n"
    "  --config   JSON settings file (DRAVO_GAMESERVER_CONFIG)\n"
    "  --room-secret  secret of the room service (DRAVO_GAMESERVER_ROOM_SECRET)\n"
    "  --promotions   JSON file of cross-promotions (DRAVO_GAMESERVER_PROMOTIONS; or the\n"
    "             settings file's \"promotionsFile\")\n"
    "  --room-hook-secret  key of the room service's hook signatures (DRAVO_GAMESERVER_ROOM_HOOK_SECRET)\n"
    "  --cors-origins  comma-separated origins of web pages allowed to call the server, such as the\n"
    "             game's web build at http://127.0.0.1:8000 (DRAVO_GAMESERVER_CORS_ORIGINS)\n"
    "  --pairing-secret  key of the matchmaker's pairings (DRAVO_GAMESERVER_PAIRING_SECRET); set, only\n"
    "             duels the matchmaker paired are rated\n"
    "  --assets   the game's assets folder (DRAVO_GAMESERVER_ASSETS; or the settings file's \"assetsDir\";\n"
    "             default " DRAVO_ASSETS_DIR "): runs of its content version rank, unless\n"
    "             the settings name the accepted versions (\"acceptedContentVersions\")\n"
    "   or: dravo-gameserver rate MU1 SIGMA1 MU2 SIGMA2 RESULT\n"
    "  prints both players' new mean and deviation after a duel (RESULT 1, -1 or 0 for the first)\n"
    "   or: dravo-gameserver migrate --db URL\n"
    "  upgrades a database an older server made to this server's schema\n"
    "   or: dravo-gameserver operator add NAME | remove NAME | list [--db URL]\n"
    "  the console's operators; add asks for the password (one line on stdin when not a terminal)\n";

std::string DefaultDb() { return "sqlite:" + servers::UserDataDir() + "/gameserver.sqlite"; }

// Logs the message and gives the exit code, so a failed step in main can end with `return
// Fail(...)`.
int Fail(const std::string& message) {
  servers::LogError(message);
  return 1;
}

}  // namespace

// A first argument naming a subcommand runs that and returns; anything else starts the server. The
// settings are gathered and checked first, then the database is opened, the optional parts are
// attached, and the server runs until a signal stops it.
int main(int argc, char** argv) {
  // Skips the program name and the command word: `rate` with its five values has argc 7 and passes
  // on 5 arguments.
  if (argc >= 2 && std::string(argv[1]) == "rate") return gameserver::RunRateCommand(argc - 2, argv + 2, stdout, stderr);
  if (argc >= 2 && std::string(argv[1]) == "migrate")
    return gameserver::RunMigrateCommand(argc - 2, argv + 2, stdout, stderr);
  // Gets the same default database as the server below, so without --db both work on the same
  // file.
  if (argc >= 2 && std::string(argv[1]) == "operator")
    return gameserver::RunOperatorCommand(argc - 2, argv + 2, DefaultDb(), stdin, stdout, stderr);
  // Comes before the server starts any thread, because a new thread inherits the signal mask of
  // its creator. Blocked everywhere, a signal stays pending until WaitForShutdownSignal takes it.
  // The subcommands have returned by now, so their signals are left as they were.
  servers::BlockShutdownSignals();
  servers::Options options("GAMESERVER", {"listen", "db", "config", "room-secret", "room-hook-secret", "pairing-secret",
                                         "promotions", "cors-origins", "assets"});
  // A value here is the exit code to end with; no value means carry on.
  if (auto exit = options.ParseOrExit(argc, argv, kUsage)) return *exit;
  std::string error;

  gameserver::Config config;
  // The file is loaded before the other options are read, so each option given below replaces the
  // file's value. Moving this down would let the file overwrite them.
  if (auto path = options.Get("config"); path && !gameserver::LoadConfigFile(*path, &config, &error)) return Fail(error);
  if (auto secret = options.Get("room-secret")) config.roomAuthSecret = *secret;
  if (auto secret = options.Get("room-hook-secret")) config.roomHookSecret = *secret;
  if (auto secret = options.Get("pairing-secret")) config.pairingSecret = *secret;
  if (auto promotions = options.Get("promotions")) config.promotionsFile = *promotions;
  // Replaces the whole list from the settings file; the two are not merged.
  if (auto origins = options.Get("cors-origins")) config.corsOrigins = servers::SplitOrigins(*origins);
  if (auto assets = options.Get("assets")) config.assetsDir = *assets;
  // Versions named in the settings are taken as they are, and the assets folder is then neither
  // checked nor hashed. Otherwise the one accepted version is the hash of the folder, which is
  // taken from --assets, then the settings, then the built-in default. Either way the list is not
  // empty afterwards, which the front() in the log line below relies on.
  if (config.acceptedContentVersions.empty()) {
    if (config.assetsDir.empty()) config.assetsDir = DRAVO_ASSETS_DIR;
    // Tested before hashing, so a mistyped folder ends the start with a message that names it.
    if (!std::filesystem::is_directory(std::filesystem::path(config.assetsDir) / "Data"))
      return Fail("--assets: " + config.assetsDir + " holds no Data folder of the game's assets");
    config.acceptedContentVersions.push_back(content::ContentHash(config.assetsDir));
  }
  // Declared outside the check because it is moved into the promotion server later. Loading it
  // here makes a bad file fail before the database is opened.
  gameserver::PromotionConfig promotionConfig;
  if (!config.promotionsFile.empty() && !gameserver::LoadPromotionConfig(config.promotionsFile, &promotionConfig, &error))
    return Fail(error);

  servers::HttpSettings http;
  http.threads = config.threads;
  http.limits.maxConnections = config.maxConnections;
  http.limits.maxConnectionsPerAddress = config.connectionsPerAddress;
  http.certFile = config.certFile;
  http.keyFile = config.keyFile;
  std::string listen = options.Get("listen").value_or("127.0.0.1:8080");
  if (!servers::SplitHostPort(listen, &http.host, &http.port))
    return Fail("--listen must be HOST:PORT with a port from 0 (any free one) to 65535, not \"" + listen + "\"");

  std::string db = options.Get("db").value_or(DefaultDb());
  // Turns away an unknown kind of URL with a hint at the accepted forms, before anything tries to
  // open it.
  if (!sql::IsKnownUrl(db)) return Fail("--db must be sqlite:PATH or postgresql://...");

  std::shared_ptr<gameserver::Store> store;
  // Opening reports failure by throwing; caught here, it becomes a logged message and exit code 1
  // instead of ending the process through an uncaught exception.
  try {
    store = gameserver::OpenStore(db, config.dbConnections);
  } catch (const std::exception& e) {
    return Fail(std::string("cannot open the database: ") + e.what());
  }
  // Declared ahead of the server, so it is destroyed after it.
  gameserver::SystemClock clock;
  gameserver::GameServer server(config, store, clock, http);
  // Promotions and the console are both attached before Start, so the server does not begin
  // without them. Each opens a store of its own on the same database URL, and a failure there
  // stops the whole start rather than leaving the feature out.
  if (!config.promotionsFile.empty()) {
    try {
      auto actions = std::make_shared<gameserver::PromotionStore>(db, 4);
      // The last argument tells whether a certificate file is configured. The promotion settings
      // are moved from and must not be read after this.
      server.SetPromotions(std::make_shared<gameserver::PromotionServer>(std::move(promotionConfig), actions, clock,
                                                                         !http.certFile.empty()));
    } catch (const std::exception& e) {
      return Fail(std::string("cannot open the database for promotions: ") + e.what());
    }
  }
  if (config.console) {
    try {
      server.EnableConsole(std::make_shared<gameserver::ConsoleStore>(db, 4));
    } catch (const std::exception& e) {
      return Fail(std::string("cannot open the database for the console: ") + e.what());
    }
  }
  if (!server.Start(&error)) return Fail(error);
  // Names only the first accepted version; with three of them the line ends in "and others rank".
  servers::LogInfo("runs of content version " + config.acceptedContentVersions.front() +
                   (config.acceptedContentVersions.size() > 1 ? " and others" : "") + " rank");
  // Holds the main thread here for as long as the server runs.
  int sig = servers::WaitForShutdownSignal();
  servers::LogInfo(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                   ": finishing the requests in progress");
  // Called while the store and the clock still exist, since they are destroyed only when main
  // returns.
  server.Stop();
  servers::LogInfo("stopped");
  return 0;
}
