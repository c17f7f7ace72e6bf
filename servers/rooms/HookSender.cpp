/*
 * Delivers signed JSON bodies to the game server from one worker thread, in the order they were
 * sent. Send only queues and drops the body when the queue is full, so its caller never waits for
 * the network. Drain gives the queue some time to empty, then stops the worker for good.
 */
#include "servers/rooms/HookSender.h"

#include <httplib.h>

#include <chrono>

#include "servers/common/HookSignature.h"
#include "servers/common/Log.h"
#include "servers/rooms/HttpTarget.h"

namespace rooms_server {

HookSender::HookSender(std::string url, std::string secret, int maxPending)
    : secret_(std::move(secret)), maxPending_(static_cast<std::size_t>(maxPending)) {
  // Without a URL or a secret no worker starts, and Drain returns at once.
  if (url.empty() || secret_.empty()) return;
  HttpTarget target = HttpTarget::Parse(url);
  origin_ = target.origin;
  path_ = target.path;
  worker_ = std::thread([this] { Work(); });
}

HookSender::~HookSender() { Drain(0); }

void HookSender::Send(std::string body) {
  if (!enabled()) return;
  {
    std::lock_guard lock(mutex_);
    if (pending_.size() >= maxPending_) {
      ++dropped_;
      return;
    }
    pending_.push_back(std::move(body));
  }
  wake_.notify_one();
}

void HookSender::Drain(double seconds) {
  if (!worker_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    // busy_ covers the body already taken off pending_ but not yet delivered; an empty queue alone
    // would not mean the work is done.
    idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return pending_.empty() && !busy_; });
    if (!pending_.empty()) {
      servers::LogWarning(std::to_string(pending_.size()) + " forwarded property changes were not delivered");
      dropped_ += pending_.size();
      pending_.clear();
    }
    stopping_ = true;
  }
  wake_.notify_all();
  // A delivery in progress is completed, retries included, so this can last longer than the given
  // seconds.
  worker_.join();
}

void HookSender::Work() {
  for (;;) {
    std::string body;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      // Leaves only when nothing is queued; Drain empties the queue before it sets stopping_.
      if (pending_.empty()) return;
      body = std::move(pending_.front());
      pending_.pop_front();
      busy_ = true;
    }
    ++(Deliver(body) ? sent_ : failed_);
    std::lock_guard lock(mutex_);
    busy_ = false;
    idle_.notify_all();
  }
}

bool HookSender::Deliver(const std::string& body) {
  httplib::Client http(origin_);
  http.set_tcp_nodelay(true);
  http.set_connection_timeout(5, 0);
  http.set_read_timeout(10, 0);
  httplib::Headers headers{{servers::kHookSignatureHeader, servers::SignHook(secret_, body)}};
  int wait_ms = 100;
  // Up to four tries, with pauses of 100, 400 and 1600 ms between them. No answer or a status of
  // 500 and above is tried again; 300 to 499 is final, since the same body would be refused again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
      wait_ms *= 4;
    }
    auto answer = http.Post(path_, headers, body, "application/json");
    if (answer && answer->status < 300) return true;
    if (answer && answer->status < 500) {
      servers::LogWarning("the game server refused a forwarded property change: " + std::to_string(answer->status) +
                          " " + answer->body.substr(0, 200));
      return false;
    }
  }
  servers::LogWarning("a forwarded property change could not be delivered to " + origin_ + path_);
  return false;
}

}  // namespace rooms_server
