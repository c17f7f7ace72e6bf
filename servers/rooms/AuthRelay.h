#pragma once
// Custom authentication relayed to the game server (RoomAuth.h), off the service's loop: worker
// threads ask with the service's secret and the player's room ticket, and the loop collects the
// answers. Only a 200 answer holding a JSON object lets the player in; its members become the
// authentication answer the client receives. Tickets are never logged.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rooms/PropertyValue.h"

namespace rooms_server {

struct AuthRequest {
  std::uint64_t session = 0;
  std::string user, username, ticket;
};

struct AuthResult {
  std::uint64_t session = 0;
  bool ok = false;
  std::string reason;  // why not, in words fit for the player's log
  rooms::Properties answer;
};

class AuthRelay {
 public:
  // An empty `baseUrl` refuses everyone ("authentication is not configured").
  AuthRelay(std::string baseUrl, std::string secret, int workers, int maxPending);
  ~AuthRelay();

  // Queues a request; false when `maxPending` are already waiting.
  bool Submit(AuthRequest request);
  // The answers that arrived since the last call, in arrival order.
  std::vector<AuthResult> TakeResults();

  std::uint64_t accepted() const { return accepted_; }
  std::uint64_t refused() const { return refused_; }

 private:
  void Work();
  AuthResult Ask(const AuthRequest& request);

  std::string origin_, path_, secret_;
  std::size_t maxPending_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<AuthRequest> pending_;
  std::vector<AuthResult> results_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::atomic<std::uint64_t> accepted_{0}, refused_{0};
};

}  // namespace rooms_server
