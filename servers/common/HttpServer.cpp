#include "servers/common/HttpServer.h"

#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace servers {
namespace {

// The library's routing, for a request the front has read whole.
class RoutedServer : public httplib::Server {
 public:
  bool Process(httplib::Stream& stream, bool closeAfter, bool* closed) {
    return process_request(stream, closeAfter, *closed, {});
  }
};

// A request read whole, and the answer written to memory for the front to send.
class BufferedStream : public httplib::Stream {
 public:
  explicit BufferedStream(const FrontRequest& request) : request_(request) {}
  bool is_readable() const override { return read_ < request_.bytes.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    size_t n = std::min(size, request_.bytes.size() - read_);
    std::memcpy(ptr, request_.bytes.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    // The front said "continue" itself if the client waited for it before sending its body.
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    if (out_.empty() && std::string_view(ptr, size) == kContinue) return static_cast<ssize_t>(size);
    out_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = request_.remoteIp;
    port = request_.remotePort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = request_.localIp;
    port = request_.localPort;
  }
  // No socket to wait on: everything is in memory (and a descriptor past FD_SETSIZE must not
  // make the library refuse the request).
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string TakeOutput() { return std::move(out_); }

 private:
  const FrontRequest& request_;
  size_t read_ = 0;
  std::string out_;
};

}  // namespace

HttpServer::HttpServer(std::unique_ptr<httplib::Server> server, HttpSettings settings, bool tls)
    : server_(std::move(server)), settings_(std::move(settings)), tls_(tls) {
  int threads = settings_.threads > 0 ? settings_.threads : 16;
  if (!tls_) {
    FrontLimits limits = settings_.limits;
    limits.workers = threads;
    front_ = std::make_unique<HttpFront>(limits, [this](const FrontRequest& r) { return Answer(r); });
  }
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server_->set_tcp_nodelay(true);
  // The library's own default shares the port with any later listener of the same user, and the
  // kernel then splits the connections between them: a second server on the port must fail to
  // bind instead. SO_REUSEADDR alone still lets a restarted server listen past TIME_WAIT.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_->set_keep_alive_max_count(1000);
  // An idle kept-alive connection holds a worker, and a stop waits for it: keep the wait short.
  server_->set_keep_alive_timeout(2);
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  // The front holds each path to its own limit; the library sees only what passed it.
  server_->set_payload_max_length(std::max(settings_.limits.maxBodyBytes, settings_.limits.largeBodyBytes));
}

std::unique_ptr<HttpServer> HttpServer::Create(const HttpSettings& settings, std::string* error) {
  bool wantTls = !settings.certFile.empty() || !settings.keyFile.empty();
  if (!wantTls) return std::unique_ptr<HttpServer>(new HttpServer(std::make_unique<RoutedServer>(), settings, false));
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  if (settings.certFile.empty() || settings.keyFile.empty()) {
    *error = "HTTPS needs both a certificate file and a key file";
    return nullptr;
  }
  auto tlsServer = std::make_unique<httplib::SSLServer>(settings.certFile.c_str(), settings.keyFile.c_str());
  if (!tlsServer->is_valid()) {
    *error = "cannot load the certificate " + settings.certFile + " or its key " + settings.keyFile;
    return nullptr;
  }
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(tlsServer), settings, true));
#else
  *error = "this build of the HTTP library has no TLS support";
  return nullptr;
#endif
}

bool HttpServer::Bind(std::string* error) {
  if (front_) {
    if (!front_->Bind(settings_.host, settings_.port, error)) return false;
    port_ = front_->port();
    return true;
  }
  if (settings_.port == 0) {
    port_ = server_->bind_to_any_port(settings_.host);
    if (port_ > 0) return true;
  } else if (server_->bind_to_port(settings_.host, settings_.port)) {
    port_ = settings_.port;
    return true;
  }
  *error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) +
           " (the port is held by another program, or the address is not on this machine)";
  return false;
}

FrontAnswer HttpServer::Answer(const FrontRequest& request) {
  BufferedStream stream(request);
  bool closed = false;
  bool ok = static_cast<RoutedServer&>(*server_).Process(stream, request.lastOnConnection, &closed);
  return {stream.TakeOutput(), !ok || closed || request.lastOnConnection};
}

void HttpServer::Run() {
  if (front_) {
    if (!stopAsked_) front_->Run();
    run_ = RunState::Over;
    return;
  }
  run_ = RunState::Starting;
  if (!stopAsked_) server_->listen_after_bind();
  run_ = RunState::Over;
}

void HttpServer::Stop() {
  stopAsked_ = true;
  if (front_) return front_->Stop();
  // The library stops only a server that is already listening; one on its way there would miss
  // the stop and listen for ever, so it is waited for.
  while (run_ == RunState::Starting && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->stop();
}

namespace {
sigset_t ShutdownSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}
}  // namespace

void BlockShutdownSignals() {
  sigset_t set = ShutdownSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A client that goes away mid-answer must not kill the process.
  signal(SIGPIPE, SIG_IGN);
}

int WaitForShutdownSignal() {
  sigset_t set = ShutdownSet();
  int sig = 0;
  sigwait(&set, &sig);
  return sig;
}

}  // namespace servers
