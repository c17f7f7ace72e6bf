/*
 * Runs one thread that connects, issues LISTEN, and then sleeps in poll until the server sends
 * something or the destructor writes to a pipe. Each successful LISTEN calls `listening`, and a
 * later break calls `lost` before the next attempt. Failed attempts in between call no handler.
 */
#include "servers/common/PostgresListener.h"

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include "servers/common/Log.h"

namespace sql {
namespace {

// How long to wait before connecting again after a failure.
constexpr int kRetryMs = 200;

}  // namespace

PostgresListener::PostgresListener(std::string url, std::string channel, Handlers handlers)
    : url_(std::move(url)), channel_(std::move(channel)), handlers_(std::move(handlers)) {
  // poll ignores negative descriptors, so without a pipe the thread notices a stop only when its
  // wait times out.
  if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

PostgresListener::~PostgresListener() {
  // Set before the write, so the woken thread finds it true. The byte is never read, so a wait
  // that starts later also returns at once.
  stop_ = true;
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
  }
  // Run polls the pipe until it returns, so the descriptors are closed only after the join.
  thread_.join();
  for (int fd : wake_)
    if (fd >= 0) close(fd);
}

void PostgresListener::Run() {
  PGconn* conn = nullptr;
  // Limits the warning to one per outage, though attempts repeat about every 200 ms.
  bool reportedDown = false;
  // Waits until `fd` (none when negative) has input, the destructor wakes us, or `ms` pass.
  auto wait = [this](int fd, int ms) {
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    poll(fds, fd >= 0 ? 2 : 1, ms);
  };
  while (!stop_) {
    if (!conn) {
      conn = PQconnectdb(url_.c_str());
      PGresult* res = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, ("LISTEN " + channel_).c_str()) : nullptr;
      const bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
      if (res) PQclear(res);
      if (!ok) {
        if (!reportedDown) servers::LogWarning("change listener cannot listen: " + std::string(PQerrorMessage(conn)));
        reportedDown = true;
        PQfinish(conn);
        conn = nullptr;
        wait(-1, kRetryMs);
        continue;
      }
      reportedDown = false;
      if (handlers_.listening) handlers_.listening();
    }
    wait(PQsocket(conn), 1000);
    if (PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK) {
      servers::LogWarning("change listener lost its connection: " + std::string(PQerrorMessage(conn)));
      PQfinish(conn);
      conn = nullptr;
      if (handlers_.lost) handlers_.lost();
      continue;
    }
    // One read can bring several notifications, so the queue is emptied before waiting again.
    while (PGnotify* n = PQnotifies(conn)) {
      if (handlers_.notified) handlers_.notified(n->extra ? n->extra : "");
      PQfreemem(n);
    }
  }
  if (conn) PQfinish(conn);
}

}  // namespace sql
