/*
 * Serves HTTP on a thread of its own and records what arrives. The constructor binds a loopback
 * port and starts listening, so url() can be used as soon as it returns. Requests come in on the
 * server's threads through Handle, while the test thread sets replies and reads the record; mutex_
 * guards what both sides touch. A held reply sleeps on released_ until Release, which the
 * destructor calls before it stops the server.
 */
#include "FakeGameServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>

#include "platform/json/Document.h"
#include "platform/json/Value.h"

// The marker tells a field that was left out from one sent empty.
std::string FakeGameServer::Request::Param(const std::string& name) const {
  const auto it = params.find(name);
  return it == params.end() ? std::string("<absent>") : it->second;
}

FakeGameServer::FakeGameServer() : server_(std::make_unique<httplib::Server>()) {
  server_->set_tcp_nodelay(true);
  // One request per connection: a kept-alive connection would hold Stop for its idle time.
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", [this](const httplib::Request& q, httplib::Response& r) { Handle("GET", &q, &r); });
  server_->Post(".*", [this](const httplib::Request& q, httplib::Response& r) { Handle("POST", &q, &r); });
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Connections queue on the bound socket meanwhile; this only keeps Stop from racing Listen.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeGameServer::~FakeGameServer() {
  // Release comes first: a handler still waiting on a held reply would otherwise keep the shutdown
  // waiting too.
  Release();
  server_->stop();
  thread_.join();
}

std::string FakeGameServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeGameServer::Answer(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

void FakeGameServer::Release() {
  {
    std::lock_guard lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

std::vector<FakeGameServer::Request> FakeGameServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<FakeGameServer::Request> FakeGameServer::RequestsTo(const std::string& path) const {
  std::vector<Request> out;
  for (auto& r : Requests()) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

std::string FakeGameServer::LastToken() const {
  std::lock_guard lock(mutex_);
  return lastToken_;
}

void FakeGameServer::Handle(const std::string& method, const void* request, void* response) {
  const auto& q = *static_cast<const httplib::Request*>(request);
  auto& r = *static_cast<httplib::Response*>(response);
  Request seen{method,
               q.path,
               {q.params.begin(), q.params.end()},
               q.get_header_value("Authorization"),
               q.get_header_value("Content-Type"),
               q.body};
  std::unique_lock lock(mutex_);
  // Recorded before the reply is chosen or held, so a test can see a request whose answer is still
  // waiting.
  requests_.push_back(seen);
  const auto it = replies_.find(q.path);
  if (it == replies_.end() && method == "POST" && q.path == "/signin") {
    std::string& id = players_[seen.Param("device")];
    // The [] above has already inserted the new device, so size() counts it: the first device
    // becomes p1, the second p2.
    if (id.empty()) id = "p" + std::to_string(players_.size());
    lastToken_ = "token-" + id + "-" + std::to_string(++tokens_) + "-0123456789abcdef";
    json::Value answer = json::Value::MakeObject();
    answer.Set("playerId", id);
    answer.Set("token", lastToken_);
    answer.Set("name", seen.Param("name"));
    r.set_content(json::Write(answer), "application/json");
    return;
  }
  // A copy, because wait_for gives up the mutex and Answer may replace the entry meanwhile.
  const Reply reply = it == replies_.end() ? Reply{} : it->second;
  // A held reply waits for Release; the bound only keeps a broken test from hanging.
  if (reply.held) released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
  r.status = reply.status;
  r.set_content(reply.body, reply.contentType);
}

std::string FakeGameServer::ClosedUrl() {
  // The port is left at 0, so the system picks a free one and getsockname reads it back.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}
