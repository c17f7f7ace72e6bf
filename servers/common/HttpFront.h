#pragma once
// The accepting side of a plain HTTP server, in front of the request workers. One thread holds
// every connection in an event loop and reads each request whole (its headers, then the body its
// Content-Length announces) against deadlines; only a complete request reaches a worker, whose
// answer the loop writes back. A slow or silent client therefore costs a connection, never a
// worker; connections are capped in all and per address, and a request that finds every worker
// busy and the queue full is refused at once instead of waiting without bound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace servers {

struct FrontLimits {
  int workers = 16;
  std::size_t queuedRequests = 256;  // complete requests waiting for a worker; past it: 503
  int maxConnections = 10000;        // past it a new connection is closed at once
  int maxConnectionsPerAddress = 64;
  int idleMs = 5000;          // a kept-alive connection waiting for its next request
  int headersMs = 5000;       // from a request's first byte to the end of its headers
  int requestMs = 10000;      // from a request's first byte to the end of its body
  int writeMs = 10000;        // for an answer to leave
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxBodyBytes = 64 * 1024;
  // Paths whose requests may carry up to `largeBodyBytes` instead (uploads such as replays).
  std::vector<std::string> largeBodyPaths;
  std::size_t largeBodyBytes = 0;
  int requestsPerConnection = 1000;
};

// One complete request as read, and where it came from.
struct FrontRequest {
  std::string bytes;
  std::string remoteIp, localIp;
  int remotePort = 0, localPort = 0;
  bool lastOnConnection = false;  // the answer closes the connection
};

// The bytes of the answer, and whether the connection closes after them.
struct FrontAnswer {
  std::string bytes;
  bool close = false;
};

class HttpFront {
 public:
  using Process = std::function<FrontAnswer(const FrontRequest&)>;
  HttpFront(FrontLimits limits, Process process);
  ~HttpFront();

  // Listens on host:port (0: any free port); false and `error` when the address is taken or
  // not on this machine.
  bool Bind(const std::string& host, int port, std::string* error);
  int port() const { return port_; }
  // Serves until Stop; returns once the requests in progress are answered.
  void Run();
  // Safe from any thread, before or during Run.
  void Stop();

  // What the loop refused, for metrics and tests.
  struct Counts {
    std::uint64_t connectionsRefused = 0, requestsRefusedBusy = 0, requestsTimedOut = 0;
  };
  Counts counts() const;

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
  int port_ = 0;
};

}  // namespace servers
