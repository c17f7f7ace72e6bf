/*
 * Passes authentication requests from a bounded queue to worker threads, which ask over HTTP and
 * leave the results for the owner to collect. Submit and TakeResults only touch the two lists
 * under one mutex, so their caller does not wait on the network. Control runs from Submit through
 * Work and Ask to TakeResults, and the session number is what ties a result to its request.
 */
#include "servers/rooms/AuthRelay.h"

#include <httplib.h>

#include <utility>

#include "platform/json/Document.h"
#include "servers/common/Log.h"
#include "servers/common/RoomAuth.h"
#include "servers/rooms/HttpTarget.h"

namespace rooms_server {
namespace {

// Integers outside 32 bits become doubles, so 3000000000 arrives as 3000000000.0. Null, arrays and
// objects become monostate, which Ask leaves out of the answer.
rooms::PropertyValue FromJson(const json::Value& v) {
  switch (v.type()) {
    case json::Value::Type::Bool: return v.AsBool();
    case json::Value::Type::Int: {
      std::int64_t i = v.AsInt64();
      if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<std::int32_t>(i);
      return static_cast<double>(i);
    }
    case json::Value::Type::Double: return v.AsDouble();
    case json::Value::Type::String: return v.AsString();
    default: return std::monostate{};
  }
}

}  // namespace

AuthRelay::AuthRelay(std::string baseUrl, std::string secret, int workers, int maxPending)
    : secret_(std::move(secret)), maxPending_(static_cast<std::size_t>(maxPending)) {
  if (!baseUrl.empty()) {
    HttpTarget target = HttpTarget::Parse(baseUrl);
    origin_ = target.origin;
    path_ = (target.path == "/" ? "" : target.path) + room_auth::kPath;
  }
  // The workers start last because they read origin_, path_ and secret_ without the lock; those
  // must not change from here on.
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

AuthRelay::~AuthRelay() {
  {
    // Setting the flag under the mutex keeps a worker that has just tested it from going to sleep
    // and missing the wake. Requests still queued are abandoned, while one already being asked is
    // finished before join returns.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

bool AuthRelay::Submit(AuthRequest request) {
  {
    std::lock_guard lock(mutex_);
    // Only queued requests count here; those a worker has already taken do not.
    if (pending_.size() >= maxPending_) return false;
    pending_.push_back(std::move(request));
  }
  wake_.notify_one();
  return true;
}

std::vector<AuthResult> AuthRelay::TakeResults() {
  std::lock_guard lock(mutex_);
  return std::exchange(results_, {});
}

void AuthRelay::Work() {
  for (;;) {
    AuthRequest request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (stopping_) return;
      request = std::move(pending_.front());
      pending_.pop_front();
    }
    // The lock is not held while asking, so other workers and the loop can go on. With several
    // workers, results are stored in order of completion, not of submission.
    AuthResult result = Ask(request);
    ++(result.ok ? accepted_ : refused_);
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
  }
}

AuthResult AuthRelay::Ask(const AuthRequest& request) {
  AuthResult result;
  result.session = request.session;
  if (origin_.empty()) {
    result.reason = "authentication is not configured";
    return result;
  }
  // One client per request: a worker's connection is cheap next to the request, and a broken
  // keep-alive never carries over to the next player.
  httplib::Client http(origin_);
  http.set_tcp_nodelay(true);
  http.set_connection_timeout(5, 0);
  http.set_read_timeout(10, 0);
  httplib::Headers headers{{room_auth::kSecretHeader, secret_}};
  if (!request.ticket.empty()) headers.emplace(room_auth::kTicketHeader, request.ticket);
  httplib::Params params{{"user", request.user}, {"username", request.username}};
  auto answer = http.Get(path_, params, headers);
  if (!answer) {
    servers::LogWarning("custom authentication: the game server did not answer (" +
                        httplib::to_string(answer.error()) + ")");
    result.reason = "the authentication service is unreachable";
    return result;
  }
  json::Value body = json::Parse(answer->body);
  if (answer->status != 200 || !body.IsObject()) {
    result.reason = "authentication refused (" + std::to_string(answer->status) + ")";
    if (answer->status >= 500) servers::LogWarning("custom authentication: the game server answered " + std::to_string(answer->status));
    return result;
  }
  for (const json::Member& m : body.Members()) {
    rooms::PropertyValue v = FromJson(m.value);
    if (!std::holds_alternative<std::monostate>(v)) result.answer[m.key] = std::move(v);
  }
  result.ok = true;
  return result;
}

}  // namespace rooms_server
