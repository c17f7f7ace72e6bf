/*
 * Accepts connections and reads requests on one epoll thread, and runs the caller's Process on a
 * pool of worker threads. Bytes gather in a connection's `in`; TryDispatch cuts a complete request
 * off it and queues that; a worker answers, sends what the socket takes at once, and passes any
 * remainder back through `done` for TakeAnswers to write out. The atomic state of a Connection
 * says who may touch it: a worker while Working, the loop otherwise. Bind has to succeed before
 * Run, which blocks until Stop and then winds down in Finish.
 */
#include "servers/common/HttpFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace servers {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Builds a whole answer by hand, since refusals never reach Process. `text` goes into the JSON
// unescaped, so it must hold no quotes or backslashes. The answer announces the close that its
// callers carry out.
std::string Refusal(int status, const char* reason, const char* text) {
  std::string body = std::string("{\"error\":\"") + text + "\"}";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The address and port of a socket's near or far end, as text.
void Endpoint(int fd, bool peer, std::string* ip, int* port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int got = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                 : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // On failure the outputs keep the caller's values, here an empty address and port 0.
  if (got != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    *port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    auto* in = reinterpret_cast<sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    *port = ntohs(in->sin6_port);
  }
  *ip = text;
}

// What the headers of a request say about its body.
struct Framing {
  // bodyBytes means something only while badLength is false; headerBytes includes the blank line
  // that ends the headers.
  std::size_t headerBytes = 0, bodyBytes = 0;
  bool chunked = false, badLength = false, expectsContinue = false;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The length is compared first because a string_view has no terminator; strncasecmp then ignores
// case, as HTTP header names require.
bool NameIs(std::string_view name, const char* wanted) {
  return name.size() == std::strlen(wanted) && strncasecmp(name.data(), wanted, name.size()) == 0;
}

// Expects the request line and headers up to and including the blank line. For "POST /a HTTP/1.1",
// "Content-Length: 5" and the blank line, headerBytes is 16 + 2 + 17 + 4 = 39; with bodyBytes 5
// the request is 44 bytes long.
Framing ReadFraming(std::string_view headers) {
  Framing f;
  f.headerBytes = headers.size();
  std::size_t lengths = 0;
  // Starts at the first line break, which skips the request line. The closing blank line gives one
  // empty line without a colon, after which at + 2 equals the size and the loop ends.
  for (std::size_t at = headers.find("\r\n"); at != std::string_view::npos && at + 2 < headers.size();) {
    std::size_t end = headers.find("\r\n", at + 2);
    std::string_view line = headers.substr(at + 2, end - at - 2);
    at = end;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
    if (NameIs(name, "Content-Length")) {
      ++lengths;
      std::size_t n = 0;
      // Twelve digits at most keep the sum far from overflow in 64 bits; a longer value may wrap
      // below, but is already marked bad.
      bool digits = !value.empty() && value.size() <= 12;
      for (char c : value) {
        if (c < '0' || c > '9') digits = false;
        else n = n * 10 + static_cast<std::size_t>(c - '0');
      }
      // Repeated lengths pass only when they agree: 5 and 5 is accepted, 5 and 6 is bad, as the
      // end of the body would be ambiguous.
      if (!digits || (lengths > 1 && n != f.bodyBytes)) f.badLength = true;
      f.bodyBytes = n;
    } else if (NameIs(name, "Transfer-Encoding")) {
      // Set for any Transfer-Encoding, whatever its value: bodies are measured by Content-Length
      // alone, so TryDispatch answers 411.
      f.chunked = true;
    } else if (NameIs(name, "Expect") && value.size() == 12 && strncasecmp(value.data(), "100-continue", 12) == 0) {
      f.expectsContinue = true;
    }
  }
  return f;
}

struct Connection {
  // Reading also covers an idle kept-alive connection; requestStart tells the two apart. Writing
  // is entered only by the loop, in TakeAnswers.
  enum class State { Reading, Working, Writing };
  int fd = -1;
  std::string ip, localIp;
  int port = 0, localPort = 0;
  // A worker owns the connection while it is Working; it hands it back by storing Reading.
  std::atomic<State> state{State::Reading};
  // `in` may hold more than one request when a client sends ahead; what follows the current one
  // stays here for the next.
  std::string in, out;
  std::size_t written = 0;
  bool closeAfterWrite = false, continueSent = false;
  // Set when the first bytes of a request are looked at and cleared when it is queued, so the time
  // allowed counts from its beginning and not from its latest byte.
  std::optional<SteadyClock::time_point> requestStart;
  // Checked by Sweep except while Working; its meaning follows the state: idle, headers, whole
  // request or answer.
  SteadyClock::time_point deadline;
  int served = 0;
};

}  // namespace

struct HttpFront::Loop {
  FrontLimits limits;
  Process process;
  int listenFd = -1, epollFd = -1, wakeFd = -1;
  // Atomic because Stop sets it from other threads and workers read it too.
  std::atomic<bool> stopAsked{false};
  // True while the listener is out of epoll for want of descriptors; Refuse puts it back when a
  // connection closes.
  bool acceptPaused = false;

  // Keyed by descriptor. Only the loop thread inserts or erases, and an unordered_map keeps its
  // elements in place on rehash, so the Connection pointers held in jobs stay good as long as a
  // Working connection is not erased.
  std::unordered_map<int, Connection> connections;
  // Open connections per remote address; entries are removed at zero so the map does not grow with
  // every address ever seen.
  std::unordered_map<std::string, int> perAddress;

  // Guards jobs and workersStop.
  std::mutex queueMutex;
  std::condition_variable queued;
  std::deque<std::pair<Connection*, FrontRequest>> jobs;
  bool workersStop = false;
  std::vector<std::thread> workers;

  // Guards done, the answers on their way from workers to the loop.
  std::mutex doneMutex;
  std::vector<std::pair<int, FrontAnswer>> done;

  std::atomic<std::uint64_t> connectionsRefused{0}, requestsRefusedBusy{0}, requestsTimedOut{0};

  Loop(FrontLimits l, Process p) : limits(l), process(std::move(p)) {
    epollFd = epoll_create1(EPOLL_CLOEXEC);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Watched without EPOLLONESHOT, so one registration serves every wake-up.
    Watch(wakeFd, EPOLLIN, EPOLL_CTL_ADD);
  }
  ~Loop() {
    for (int fd : {listenFd, epollFd, wakeFd})
      if (fd >= 0) close(fd);
  }

  void Watch(int fd, std::uint32_t events, int op) {
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    epoll_ctl(epollFd, op, fd, &e);
  }
  // Connections are watched one event at a time and armed again for the next: one a worker holds
  // stays quiet (a hang-up would otherwise be reported at every turn until the answer is out),
  // and the worker arms it again itself once its answer has left.
  void Arm(Connection& c, std::uint32_t events) { Watch(c.fd, events | EPOLLRDHUP | EPOLLONESHOT, EPOLL_CTL_MOD); }
  // Adds to the eventfd counter, which makes epoll_wait return early; several wakes before a read
  // merge into one.
  void Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd, &one, sizeof one);
  }

  void Serve() {
    StartWorkers();
    Watch(listenFd, EPOLLIN, EPOLL_CTL_ADD);
    std::vector<epoll_event> events(512);
    auto lastSweep = SteadyClock::now();
    while (!stopAsked) {
      // The 50 ms limit lets deadlines be checked even when no socket stirs.
      int n = epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), 50);
      for (int i = 0; i < n; ++i) Handle(events[i]);
      // Comes after Handle has read the wake-up counter: an answer added later finds `done` empty
      // and wakes the loop again, so none is left lying.
      TakeAnswers();
      auto now = SteadyClock::now();
      if (now - lastSweep >= Ms(50)) {
        Sweep(now);
        lastSweep = now;
      }
    }
    Finish();
  }

  void Handle(const epoll_event& e) {
    if (e.data.fd == listenFd) return AcceptAll();
    if (e.data.fd == wakeFd) {
      std::uint64_t count;
      [[maybe_unused]] auto n = read(wakeFd, &count, sizeof count);
      return;
    }
    auto it = connections.find(e.data.fd);
    // The connection may have been closed by an earlier event of the same batch.
    if (it == connections.end()) return;
    Connection& c = it->second;
    if (c.state == Connection::State::Reading) ReadFrom(c);
    else if (c.state == Connection::State::Writing) WriteTo(c);
  }

  void AcceptAll() {
    for (;;) {
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        // Out of descriptors: the waiting connections stay in the backlog until one closes,
        // instead of the listener being reported ready at every turn.
        Watch(listenFd, 0, EPOLL_CTL_DEL);
        acceptPaused = true;
      }
      if (fd < 0) return;
      std::string ip;
      int port = 0;
      Endpoint(fd, true, &ip, &port);
      // perAddress[ip] creates a zero entry for a new address, which the refusal below has to take
      // out again.
      if (static_cast<int>(connections.size()) >= limits.maxConnections ||
          perAddress[ip] >= limits.maxConnectionsPerAddress) {
        ++connectionsRefused;
        SendAndClose(fd, Refusal(503, "Service Unavailable", "too many connections: try again later"));
        if (perAddress[ip] == 0) perAddress.erase(ip);
        continue;
      }
      int yes = 1;
      // Turns off Nagle's delay so that short answers leave at once.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      Connection& c = connections[fd];
      c.fd = fd;
      c.ip = ip;
      c.port = port;
      Endpoint(fd, false, &c.localIp, &c.localPort);
      c.deadline = SteadyClock::now() + Ms(limits.idleMs);
      ++perAddress[ip];
      // Registered last, when the entry is filled in; later events are asked for through Arm,
      // which modifies this registration.
      Watch(fd, EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, EPOLL_CTL_ADD);
    }
  }

  // One attempt without waiting: the loop must not block on a client that is being turned away.
  // MSG_NOSIGNAL turns a broken pipe into an error instead of a SIGPIPE.
  static void SendAndClose(int fd, const std::string& bytes) {
    [[maybe_unused]] auto n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
  }

  void Close(Connection& c) { Refuse(c, 0, nullptr, nullptr); }

  // Closes the connection, with a last answer when `status` is not 0.
  void Refuse(Connection& c, int status, const char* reason, const char* text) {
    // Copied first because the erase destroys `c`. No caller may touch the connection after this
    // returns.
    int fd = c.fd;
    if (--perAddress[c.ip] <= 0) perAddress.erase(c.ip);
    connections.erase(fd);
    if (status != 0) SendAndClose(fd, Refusal(status, reason, text));
    else close(fd);
    if (acceptPaused) {
      Watch(listenFd, EPOLLIN, EPOLL_CTL_ADD);
      acceptPaused = false;
    }
  }

  // Reads until the socket is drained or enough is buffered for the largest request, by default
  // 16384 + 65536 = 81920 bytes. Bytes beyond that wait in the socket until the connection is
  // armed again.
  void ReadFrom(Connection& c) {
    char buffer[16384];
    for (;;) {
      ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.in.append(buffer, static_cast<std::size_t>(n));
        // Short of a full buffer the socket is most likely drained; if not, it is reported again.
        if (static_cast<std::size_t>(n) < sizeof buffer || c.in.size() > limits.maxHeaderBytes + LargestBody())
          break;
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return Close(c);
      if (errno == EINTR) continue;
      break;
    }
    if (TryDispatch(c)) Arm(c, EPOLLIN);
  }

  // Hands the connection's next request to a worker once it is complete. True when it waits for
  // more bytes; false when a worker has it, or it was refused and closed.
  bool TryDispatch(Connection& c) {
    // Nothing has arrived, so the idle deadline stays and no request clock starts.
    if (c.in.empty()) return true;
    auto now = SteadyClock::now();
    if (!c.requestStart) c.requestStart = now;
    std::size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (c.in.size() > limits.maxHeaderBytes)
        return Refused(c, 431, "Request Header Fields Too Large", "the request's headers are too long");
      // Counted from the first byte, so sending a byte now and then does not extend it: with
      // headersMs 5000 the headers have five seconds in all.
      c.deadline = *c.requestStart + Ms(limits.headersMs);
      return true;
    }
    // The + 4 takes in the blank line, so headerBytes is also the offset of the body.
    Framing f = ReadFraming(std::string_view(c.in).substr(0, end + 4));
    if (f.headerBytes > limits.maxHeaderBytes)
      return Refused(c, 431, "Request Header Fields Too Large", "the request's headers are too long");
    if (f.chunked) return Refused(c, 411, "Length Required", "send the body with a Content-Length");
    if (f.badLength) return Refused(c, 400, "Bad Request", "the Content-Length is not valid");
    if (f.bodyBytes > BodyLimit(c.in)) return Refused(c, 413, "Payload Too Large", "the body is too long");
    const std::size_t total = f.headerBytes + f.bodyBytes;
    if (c.in.size() < total) {
      // The client holds its body back until told to go on. It is told once per request, and only
      // after the length has passed the checks above.
      if (f.expectsContinue && !c.continueSent) {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] auto n = send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        c.continueSent = true;
      }
      c.deadline = *c.requestStart + Ms(limits.requestMs);
      return true;
    }
    FrontRequest job = TakeRequest(c, total);
    {
      std::lock_guard lock(queueMutex);
      // Checked under the same lock as the insertion, so the queue never exceeds queuedRequests.
      // The request is already cut from `in`, but refusing closes the connection anyway.
      if (jobs.size() >= limits.queuedRequests) {
        ++requestsRefusedBusy;
        return Refused(c, 503, "Service Unavailable", "the server is busy: try again later");
      }
      c.requestStart.reset();
      c.continueSent = false;
      // Set before the job is visible to a worker; from here the loop leaves the connection alone
      // until it is given back.
      c.state = Connection::State::Working;
      jobs.emplace_back(&c, std::move(job));
    }
    queued.notify_one();
    return false;
  }

  // Called by the loop before queueing and by a worker between requests, in each case by the
  // connection's current owner. `total` must not exceed what `in` holds.
  FrontRequest TakeRequest(Connection& c, std::size_t total) {
    FrontRequest job;
    job.bytes = c.in.substr(0, total);
    c.in.erase(0, total);
    job.remoteIp = c.ip;
    job.remotePort = c.port;
    job.localIp = c.localIp;
    job.localPort = c.localPort;
    // With requestsPerConnection 1000 the thousandth request is marked last. This only informs
    // Process; the connection closes when the answer's own `close` is set.
    job.lastOnConnection = ++c.served >= limits.requestsPerConnection || stopAsked;
    return job;
  }

  // The length of the complete, well-framed request at the start of `in`; 0 when there is none
  // yet or it needs the loop's answer (a refusal, a "continue").
  std::size_t CompleteRequest(const std::string& in) const {
    std::size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > limits.maxHeaderBytes) return 0;
    Framing f = ReadFraming(std::string_view(in).substr(0, end + 4));
    if (f.chunked || f.badLength || f.bodyBytes > BodyLimit(in)) return 0;
    std::size_t total = f.headerBytes + f.bodyBytes;
    return in.size() >= total ? total : 0;
  }

  // The larger of the two, so a largeBodyBytes left at 0 never lowers the normal limit.
  std::size_t LargestBody() const { return std::max(limits.maxBodyBytes, limits.largeBodyBytes); }

  // The body a request may carry, by the path of its request line.
  std::size_t BodyLimit(std::string_view request) const {
    // For "POST /replays?x=1 HTTP/1.1" the path runs from after the first space to the '?', giving
    // "/replays". It must equal a listed path exactly; a query string does not matter.
    if (limits.largeBodyPaths.empty()) return limits.maxBodyBytes;
    const std::size_t from = request.find(' ');
    if (from == std::string_view::npos) return limits.maxBodyBytes;
    const std::size_t to = request.find_first_of(" ?\r", from + 1);
    const std::string_view path = request.substr(from + 1, to == std::string_view::npos ? 0 : to - from - 1);
    for (const std::string& p : limits.largeBodyPaths)
      if (path == p) return LargestBody();
    return limits.maxBodyBytes;
  }

  // Lets TryDispatch refuse and return false in one statement, which keeps its callers from arming
  // a connection that is gone.
  bool Refused(Connection& c, int status, const char* reason, const char* text) {
    Refuse(c, status, reason, text);
    return false;
  }

  void TakeAnswers() {
    std::vector<std::pair<int, FrontAnswer>> answers;
    {
      std::lock_guard lock(doneMutex);
      // Swapped out whole so that workers wait for the lock only briefly and no sending happens
      // under it.
      answers.swap(done);
    }
    for (auto& [fd, answer] : answers) {
      auto it = connections.find(fd);
      if (it == connections.end()) continue;
      Connection& c = it->second;
      // Ownership returns to the loop here. An empty answer is normal: WriteTo then goes straight
      // on to closing or to the next request.
      c.state = Connection::State::Writing;
      c.out = std::move(answer.bytes);
      c.written = 0;
      c.closeAfterWrite = answer.close;
      c.deadline = SteadyClock::now() + Ms(limits.writeMs);
      WriteTo(c);
    }
  }

  // Goes on with an answer a worker could not send whole.
  void WriteTo(Connection& c) {
    while (c.written < c.out.size()) {
      ssize_t n = send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
      if (n > 0) {
        c.written += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // The socket's buffer is full; `written` remembers the place, and Handle calls back in
        // once there is room.
        Arm(c, EPOLLOUT);
        return;
      }
      return Close(c);
    }
    if (c.closeAfterWrite) return Close(c);
    c.state = Connection::State::Reading;
    c.out.clear();
    c.deadline = SteadyClock::now() + Ms(limits.idleMs);
    // Bytes already in `in` raise no new epoll event, so they are looked at now or could wait
    // until the deadline.
    if (TryDispatch(c)) Arm(c, EPOLLIN);  // a request sent right behind the last one is read already
  }

  void Sweep(SteadyClock::time_point now) {
    // Collected first because closing erases from the map being walked.
    std::vector<int> late;
    for (auto& [fd, c] : connections)
      if (c.state != Connection::State::Working && c.deadline < now) late.push_back(fd);
    for (int fd : late) {
      Connection& c = connections[fd];
      // Only a request that has begun gets a 408; an idle connection or a stalled answer is closed
      // without a word.
      if (c.state == Connection::State::Reading && c.requestStart) {
        ++requestsTimedOut;
        Refuse(c, 408, "Request Timeout", "the request did not arrive in time");
      } else {
        Close(c);
      }
    }
  }

  // On a worker: answers the request, sends the answer itself, and while no other request waits
  // for a worker, waits a moment for the connection's next one (a kept-alive client sends it
  // right after reading the answer) to serve it without a trip through the loop. Otherwise the
  // connection goes back to the loop: armed again for its next request, or handed over with what
  // is left to send, to close, or already read.
  void Serve(Connection& c, FrontRequest job) {
    for (;;) {
      FrontAnswer answer = process(job);
      std::size_t sent = 0;
      while (sent < answer.bytes.size()) {
        ssize_t n = send(c.fd, answer.bytes.data() + sent, answer.bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
      }
      answer.bytes.erase(0, sent);
      // The loop finishes a partly sent answer, so a slow reader does not hold the worker; it also
      // does the closing, as only it may change the connection maps.
      if (!answer.bytes.empty() || answer.close) return HandBack(c, std::move(answer));
      if (c.in.empty() && !NextArrivesSoon(c)) {
        // The order matters. The deadline is set before the state, or Sweep could act on an old
        // one; the state is set before arming, or Handle could drop the single event as belonging
        // to a Working connection.
        c.deadline = SteadyClock::now() + Ms(limits.idleMs);
        c.state.store(Connection::State::Reading);
        Arm(c, EPOLLIN);  // the connection is the loop's again from here
        return;
      }
      // An empty answer with close set makes the loop close the connection.
      if (!ReadMore(c)) return HandBack(c, FrontAnswer{{}, true});
      std::size_t total = CompleteRequest(c.in);
      // Incomplete or not acceptable: the empty answer leads through WriteTo to TryDispatch, which
      // waits, sends the "continue" or refuses.
      if (total == 0) return HandBack(c, {});
      job = TakeRequest(c, total);
    }
  }

  bool NextArrivesSoon(Connection& c) {
    {
      std::lock_guard lock(queueMutex);
      // Queued work goes before a possible next request from this client. The lock is released
      // before the wait below.
      if (!jobs.empty() || stopAsked) return false;
    }
    pollfd p{c.fd, POLLIN, 0};
    timespec wait{0, 200'000};  // 0.2 ms
    return ppoll(&p, 1, &wait, nullptr) == 1;
  }

  // False when the client has gone.
  bool ReadMore(Connection& c) {
    char buffer[16384];
    for (;;) {
      ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        c.in.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < sizeof buffer || c.in.size() > limits.maxHeaderBytes + LargestBody())
          return true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A drained socket counts as success, also when nothing was read, since `in` may already
      // hold bytes.
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  void HandBack(Connection& c, FrontAnswer answer) {
    bool wake;
    {
      std::lock_guard lock(doneMutex);
      // Only the answer that finds the list empty wakes the loop, which takes all of them in one
      // swap.
      wake = done.empty();
      done.emplace_back(c.fd, std::move(answer));
    }
    if (wake) Wake();
  }

  void StartWorkers() {
    // At least one worker, or queued requests would never be answered.
    for (int i = 0; i < std::max(1, limits.workers); ++i)
      workers.emplace_back([this] {
        for (;;) {
          std::pair<Connection*, FrontRequest> job;
          {
            std::unique_lock lock(queueMutex);
            queued.wait(lock, [this] { return workersStop || !jobs.empty(); });
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
          }
          // Runs outside the lock, so the other workers can take jobs meanwhile.
          Serve(*job.first, std::move(job.second));
        }
      });
  }

  // Stops taking connections, lets the workers answer what they hold (at most ten seconds), and
  // closes everything.
  void Finish() {
    // Set to -1 after closing so that the destructor does not close the number again.
    close(listenFd);
    listenFd = -1;
    auto until = SteadyClock::now() + std::chrono::seconds(10);
    auto working = [this] {
      return std::any_of(connections.begin(), connections.end(),
                         [](const auto& kv) { return kv.second.state == Connection::State::Working; });
    };
    epoll_event e;
    while (working() && SteadyClock::now() < until) {
      epoll_wait(epollFd, &e, 1, 20);
      // Answers still have to be taken in here, because it is this that moves a handed-back
      // connection out of Working.
      TakeAnswers();
    }
    {
      std::lock_guard lock(queueMutex);
      workersStop = true;
      // Requests no worker has taken are dropped, and their connections are closed below without
      // an answer.
      jobs.clear();
    }
    queued.notify_all();
    // Joined before the connections are destroyed, since a running worker still uses the one its
    // job points to.
    for (auto& t : workers) t.join();
    workers.clear();
    for (auto& [fd, c] : connections) close(fd);
    connections.clear();
    perAddress.clear();
  }
};

HttpFront::HttpFront(FrontLimits limits, Process process) : loop_(std::make_unique<Loop>(limits, std::move(process))) {}

HttpFront::~HttpFront() = default;

bool HttpFront::Bind(const std::string& host, int port, std::string* error) {
  sockaddr_storage address{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  // Only numeric addresses are parsed and no name is looked up; "localhost" is the one exception
  // and means IPv4 loopback.
  std::string name = host == "localhost" ? "127.0.0.1" : host;
  if (inet_pton(AF_INET, name.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, name.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof *v6;
  } else {
    *error = "cannot listen on " + host + ":" + std::to_string(port) + " (not a numeric address)";
    return false;
  }
  int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1;
  // SO_REUSEADDR alone: past TIME_WAIT after a restart, but never beside another listener.
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 4096) != 0) {
    if (fd >= 0) close(fd);
    *error = "cannot listen on " + host + ":" + std::to_string(port) +
             " (the port is held by another program, or the address is not on this machine)";
    return false;
  }
  std::string ip;
  // Reads the port back from the socket, which is how port() gives the real number after binding
  // to port 0.
  Endpoint(fd, false, &ip, &port_);
  loop_->listenFd = fd;
  return true;
}

void HttpFront::Run() {
  // Returns at once without a successful Bind, or when Stop came first.
  if (loop_->listenFd < 0 || loop_->stopAsked) return;
  loop_->Serve();
}

void HttpFront::Stop() {
  // Set before the wake-up, so the loop sees it when epoll_wait returns.
  loop_->stopAsked = true;
  loop_->Wake();
}

HttpFront::Counts HttpFront::counts() const {
  // Three separate reads, so under load the numbers need not belong to the same instant.
  return {loop_->connectionsRefused.load(), loop_->requestsRefusedBusy.load(), loop_->requestsTimedOut.load()};
}

}  // namespace servers
