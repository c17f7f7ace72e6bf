/*
 * Gives tests a PostgreSQL server: the one named in DRAVO_TEST_POSTGRES_URL if set, otherwise a
 * temporary cluster on 127.0.0.1. Shared builds the single instance, whose constructor runs Start
 * to create the folder, run initdb and start the server. Success leaves adminUrl_ set, and
 * NewDatabase builds on that address; failure leaves it empty with the reason in error_. folder_
 * is set only for a cluster made here, so it also tells the destructor whether there is one to
 * stop.
 */
#include "PostgresCluster.h"

#include "FreePort.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "servers/common/Sql.h"

namespace test_support {
namespace {

std::string NewestBinFolder() {
  std::string best;
  std::error_code ec;
  // Passing ec makes a missing folder an empty loop instead of an exception, so the result is then
  // an empty string.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    auto bin = entry.path() / "bin";
    if (std::filesystem::exists(bin / "initdb") && (best.empty() || entry.path().filename().string() > best))
      best = entry.path().filename().string();
  }
  return best.empty() ? std::string() : "/usr/lib/postgresql/" + best + "/bin";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

PostgresCluster& PostgresCluster::Shared(bool durable) {
  // Built on the first call, so `durable` counts only then; later calls get the same cluster
  // whatever they pass.
  static PostgresCluster cluster(durable);
  return cluster;
}

PostgresCluster::PostgresCluster(bool durable) {
  // A variable that is set but empty counts as unset.
  if (const char* url = std::getenv("DRAVO_TEST_POSTGRES_URL"); url && *url) {
    adminUrl_ = url;
    return;
  }
  if (!Start(durable) && !folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

bool PostgresCluster::Start(bool durable) {
  bin_ = NewestBinFolder();
  if (bin_.empty()) {
    error_ = "PostgreSQL is not installed (scripts/setup.sh installs Debian's postgresql)";
    return false;
  }
  // As root the cluster runs as another user, who may not reach root's own TMPDIR.
  std::filesystem::path temp = geteuid() == 0 ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
  std::string pattern = (temp / "dravo-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a folder for the cluster";
    return false;
  }
  folder_ = pattern;
  if (geteuid() == 0) {
    // PostgreSQL refuses to run as root: the Debian package's own user runs it.
    passwd* pw = getpwnam("postgres");
    // mkdtemp makes the folder accessible to its owner alone, so without the chown initdb could
    // not write there as postgres.
    if (!pw || chown(folder_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      error_ = "running as root and there is no \"postgres\" user to run the cluster";
      return false;
    }
    asUser_ = "runuser -u postgres -- ";
  }
  std::string data = folder_ + "/data";
  std::string init = asUser_ + bin_ + "/initdb -D " + data + " -U postgres -A trust --no-sync -E UTF8 --no-locale > " +
                     folder_ + "/initdb.log 2>&1";
  if (std::system(init.c_str()) != 0) {
    error_ = "initdb failed: " + ReadFile(folder_ + "/initdb.log");
    return false;
  }
  // A port can be taken between the probe and the start: try a few.
  for (int attempt = 0; attempt < 4; ++attempt) {
    int port = FreePort();
    // With -w, pg_ctl returns success only once the server is ready, waiting up to 30 seconds; -k
    // keeps the Unix socket in the cluster's own folder.
    std::string start = asUser_ + bin_ + "/pg_ctl -D " + data + " -l " + folder_ + "/server.log -w -t 30 -o \"-p " +
                        std::to_string(port) + " -k " + folder_ +
                        " -c listen_addresses=127.0.0.1 -c max_connections=300" +
                        (durable ? std::string() : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off") +
                        "\" start > /dev/null 2>&1";
    if (std::system(start.c_str()) == 0) {
      adminUrl_ = "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
      // Stops the cluster and removes its folder once this process is gone, however it ends.
      std::string watchdog = "(while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; " +
                             asUser_ + bin_ + "/pg_ctl -D " + data + " -m immediate -w -t 30 stop; rm -rf " + folder_ +
                             ") > /dev/null 2>&1 < /dev/null &";
      // The trailing & lets this call return at once while the loop runs on in the background.
      std::system(watchdog.c_str());
      return true;
    }
  }
  error_ = "pg_ctl could not start the cluster: " + ReadFile(folder_ + "/server.log");
  return false;
}

PostgresCluster::~PostgresCluster() {
  // After a failed start adminUrl_ is empty and the constructor has already removed the folder.
  if (folder_.empty() || adminUrl_.empty()) return;
  std::string stop = asUser_ + bin_ + "/pg_ctl -D " + folder_ + "/data -m immediate -w -t 30 stop > /dev/null 2>&1";
  std::system(stop.c_str());
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string PostgresCluster::NewDatabase() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  // The process id separates test processes sharing one server, the counter the calls within a
  // process: dravo_test_4242_1, then dravo_test_4242_2.
  std::string name = "dravo_test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  auto admin = sql::Open(adminUrl_);
  admin->RunScript("CREATE DATABASE " + name);
  // Only the part after the last slash changes: .../postgres becomes .../dravo_test_4242_1.
  auto slash = adminUrl_.rfind('/');
  return adminUrl_.substr(0, slash + 1) + name;
}

}  // namespace test_support
