#include "servers/common/HttpServer.h"

#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace servers {

HttpServer::HttpServer(std::unique_ptr<httplib::Server> server, HttpSettings settings, bool tls)
    : server_(std::move(server)), settings_(std::move(settings)), tls_(tls) {
  int threads = settings_.threads > 0 ? settings_.threads : 16;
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
  server_->set_payload_max_length(64 * 1024);
}

std::unique_ptr<HttpServer> HttpServer::Create(const HttpSettings& settings, std::string* error) {
  bool wantTls = !settings.certFile.empty() || !settings.keyFile.empty();
  if (!wantTls) return std::unique_ptr<HttpServer>(new HttpServer(std::make_unique<httplib::Server>(), settings, false));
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

void HttpServer::Run() {
  run_ = RunState::Starting;
  if (!stopAsked_) server_->listen_after_bind();
  run_ = RunState::Over;
}

void HttpServer::Stop() {
  stopAsked_ = true;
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
