#pragma once
// The HTTP(S) listener every server uses: cpp-httplib's routing with Nagle off (without it
// loopback requests wait on delayed ACKs and a server manages a few hundred a second), a fixed
// pool of worker threads, and TLS when a certificate and key are given. Plain HTTP is read by
// HttpFront, so slow clients cost connections and not workers; TLS is served by the library's
// own loop, which gives each connection a worker while it lasts.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include "servers/common/HttpFront.h"

namespace servers {

struct HttpSettings {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port (see HttpServer::port after Bind)
  int threads = 16;
  std::string certFile, keyFile;  // both set: HTTPS
  FrontLimits limits;              // of plain HTTP; its workers are `threads`
};

class HttpServer {
 public:
  // A plain server, or a TLS one when both files are set; nullptr and `error` when the
  // certificate or key cannot be loaded.
  static std::unique_ptr<HttpServer> Create(const HttpSettings& settings, std::string* error);

  httplib::Server& routes() { return *server_; }
  // Binds the socket; false and `error` when the address is taken or invalid.
  bool Bind(std::string* error);
  int port() const { return port_; }
  bool tls() const { return tls_; }
  // What plain HTTP refused so far (none under TLS).
  HttpFront::Counts refusals() const { return front_ ? front_->counts() : HttpFront::Counts{}; }
  // Serves until Stop; returns once the workers have finished their requests (at once when
  // Stop came first).
  void Run();
  // Safe from any thread, also before Run or while Run is on its way to listening.
  void Stop();

 private:
  HttpServer(std::unique_ptr<httplib::Server> server, HttpSettings settings, bool tls);
  FrontAnswer Answer(const FrontRequest& request);
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<HttpFront> front_;  // plain HTTP only
  HttpSettings settings_;
  bool tls_ = false;
  int port_ = 0;
  enum class RunState { NotRun, Starting, Over };
  std::atomic<RunState> run_{RunState::NotRun};
  std::atomic<bool> stopAsked_{false};
};

// Blocks SIGTERM and SIGINT in the calling thread and every thread it starts later; call first
// thing in main. Then WaitForShutdownSignal (on any thread) returns the signal that arrived.
void BlockShutdownSignals();
int WaitForShutdownSignal();

}  // namespace servers
