// dravo-verifier --db URL [--assets DIR] [--id NAME] [--metrics HOST:PORT]
// Every option may instead come from DRAVO_VERIFIER_DB, _ASSETS, _ID and _METRICS.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/playback/Playback.h"
#include "app/verifier/Verifier.h"
#include "platform/content/ContentHash.h"
#include "platform/engine/Log.h"
#include "servers/common/HttpServer.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/common/Sql.h"

namespace {

// DRAVO_ASSETS_DIR is joined to its neighbours at compile time, so it has to be a string literal.
const char* kUsage =
    "usage: dravo-verifier --db URL [--assets DIR] [--id NAME] [--metrics HOST:PORT]\n"
    "  --db       the game server's database: sqlite:PATH or postgresql://... (DRAVO_VERIFIER_DB)\n"
    "  --assets   the game's assets folder, whose content the runs must have been played with\n"
    "             (DRAVO_VERIFIER_ASSETS; default " DRAVO_ASSETS_DIR ")\n"
    "  --id       this verifier's name in the queue's leases (DRAVO_VERIFIER_ID; default host:pid)\n"
    "  --metrics  HTTP address of /metrics (DRAVO_VERIFIER_METRICS; default none)\n"
    "  --lease-seconds  how long a taken run stays this verifier's (DRAVO_VERIFIER_LEASE_SECONDS; 60)\n"
    "  --clock-skew-seconds  how far a phone's clock may be off (DRAVO_VERIFIER_CLOCK_SKEW_SECONDS; 300)\n"
    "  --max-runs N  stop after N findings (DRAVO_VERIFIER_MAX_RUNS; default never)\n";

// Each call in main stands before the first thread is started, so returning its result leaves
// nothing to join.
int Fail(const std::string& message) {
  servers::LogError(message);
  return 1;
}

// The process number tells verifiers on one machine apart, and the host name those on different
// machines. Finish recognises a lease by this name, so two verifiers must not share it.
std::string DefaultOwner() {
  char host[256] = {};
  // The buffer starts as zeros and its last byte is held back, so the name is terminated even when
  // it is cut short.
  gethostname(host, sizeof host - 1);
  return std::string(host) + ":" + std::to_string(getpid());
}

// An absent option counts as success and leaves the default in out. False means empty text,
// trailing characters or a value out of range, and out is untouched then: "60s" fails because
// strtol stops at the s.
bool Number(const servers::Options& options, const char* name, long low, long high, long* out) {
  const auto text = options.Get(name);
  if (!text) return true;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, 10);
  if (text->empty() || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the threads below are started, as they inherit this thread's signal mask.
  servers::BlockShutdownSignals();
  servers::Options options("VERIFIER",
                           {"db", "assets", "id", "metrics", "lease-seconds", "clock-skew-seconds", "max-runs"});
  if (auto exit = options.ParseOrExit(argc, argv, kUsage)) return *exit;
  const auto db = options.Get("db");
  // The database has no default, so a missing option is refused in the same way as an unknown kind
  // of address.
  if (!db || !sql::IsKnownUrl(*db)) return Fail("--db must be sqlite:PATH or postgresql://..., the game server's");
  const std::string assets = options.Get("assets").value_or(DRAVO_ASSETS_DIR);
  if (!std::filesystem::is_directory(std::filesystem::path(assets) / "Data"))
    return Fail("--assets: " + assets + " holds no Data folder of the game's assets");
  // The -1 for no limit can come just from this default, as the option itself takes 1 or more.
  long leaseSeconds = 60, skewSeconds = 300, maxRuns = -1;
  if (!Number(options, "lease-seconds", 1, 86400, &leaseSeconds) ||
      !Number(options, "clock-skew-seconds", 0, 86400, &skewSeconds) ||
      !Number(options, "max-runs", 1, 1L << 40, &maxRuns))
    return Fail("--lease-seconds, --clock-skew-seconds and --max-runs take whole numbers in range");

  // Held by pointer so that it can be built inside the try block and still live to the end of
  // main.
  std::unique_ptr<verifier::VerifierStore> store;
  try {
    store = std::make_unique<verifier::VerifierStore>(*db);
  } catch (const std::exception& e) {
    return Fail(std::string("cannot open the database: ") + e.what());
  }
  // The game's own lines (a replay's build, its stores in memory) say nothing an operator needs.
  engine::Debug::SetEcho(false);
  // RunCheck needs this done before its first playback, which happens in worker.Run below.
  Playback::PrepareProcess(assets);
  // Hashes the same folder the playback was prepared with, so the version that runs are compared
  // with is the content they are played on here.
  const std::string version = content::ContentHash(assets);
  // RunCheck and the lease settings count in milliseconds: 300 s of skew become 300000.
  const verifier::RunCheck check(version, skewSeconds * 1000);
  verifier::VerifierSettings settings;
  settings.owner = options.Get("id").value_or(DefaultOwner());
  settings.leaseMs = leaseSeconds * 1000;
  settings.maxRuns = maxRuns;
  // The worker keeps references to the store and the check, so both are declared ahead of it and
  // are destroyed after it.
  verifier::Verifier worker(*store, check, settings);

  std::unique_ptr<servers::HttpServer> http;
  std::thread httpThread;
  if (const auto listen = options.Get("metrics")) {
    servers::HttpSettings hs;
    hs.threads = 2;
    std::string error;
    if (!servers::SplitHostPort(*listen, &hs.host, &hs.port)) return Fail("--metrics must be HOST:PORT");
    http = servers::HttpServer::Create(hs, &error);
    if (!http) return Fail(error);
    // Runs on the HTTP server's threads while the worker plays; MetricsText takes the counters'
    // lock itself.
    http->routes().Get("/metrics", [&worker](const httplib::Request&, httplib::Response& res) {
      res.set_content(worker.MetricsText(), "text/plain; version=0.0.4");
    });
    // Binding before the thread starts lets a failure, such as a port in use, end the process with
    // an error. The log line below takes the port from the server, not from the settings.
    if (!http->Bind(&error)) return Fail(error);
    httpThread = std::thread([&] { http->Run(); });
    servers::LogInfo("verifier metrics on http://" + hs.host + ":" + std::to_string(http->port()) + "/metrics");
  }
  // The signal is awaited on another thread because worker.Run keeps the main one busy.
  std::thread signals([&] {
    const int sig = servers::WaitForShutdownSignal();
    // A result of 0 names no signal, so the worker is left running.
    if (sig == 0) return;
    servers::LogInfo(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                     ": finishing the run in progress");
    worker.Stop();
  });
  servers::LogInfo("verifier " + settings.owner + " plays runs of content version " + version);
  // Returns after Stop or once maxRuns findings are recorded; a run in progress is finished first.
  worker.Run();
  if (http) {
    // Stop lets http->Run return, which the join waits for. The thread must be joined before main
    // ends, or its destructor would terminate the process.
    http->Stop();
    httpThread.join();
  }
  // The signal thread waits for a signal that may never come once the work is done.
  signals.detach();
  servers::LogInfo("stopped");
  return 0;
}
