/*
 * Records named events in a queue kept on disk and posts them to the game server in batches, one
 * at a time. CustomEvent adds to the queue; the Sender component checks each frame whether a batch
 * may go, and its coroutine hands the answer to Settle. Settle removes the batch by event id or
 * sets the time of the next attempt through Later. All of them work on the state behind S(), and
 * the queue must be opened for the current folder before it is used.
 */
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/json/Document.h"
#include "platform/signin/GameServer.h"
#include "platform/signin/SignInService.h"
#include "platform/web/WebRequest.h"

namespace analytics {
namespace {

// `opened` tells a queue never opened from one opened on an empty path. `sending` allows one batch
// in flight, and a `nextAttempt` of 0 means no wait.
struct ServiceState {
  EventQueue queue;
  bool opened = false;
  bool sending = false;
  double nextAttempt = 0;  // unscaled time
  float retryDelay = Analytics::kFirstRetrySeconds;
};

ServiceState& S() {
  static ServiceState state;
  return state;
}

// Builds 32 hex digits from four random 32-bit words, eight digits each with the lowest four bits
// first: the word 0x2A gives "a2000000".
std::string NewId() {
  static std::random_device source;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = source();
    for (int i = 0; i < 8; ++i, bits >>= 4) id += hex[bits & 15];
  }
  return id;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void OpenQueue() {
  ServiceState& s = S();
  const std::filesystem::path dir = engine::Application::persistentDataPath();
  // The same folder is not read again; a changed one replaces the events in memory with its own.
  if (s.opened && s.queue.directory() == dir) return;
  s.queue.Open(dir);
  s.opened = true;
}

// The oldest events the signed-in player may send: theirs and those recorded before anyone
// signed in. Events of another player wait for that player.
std::vector<const Event*> NextBatch(const std::string& player) {
  // The pointers lead into the queue's own vector and hold only until it changes, so a batch must
  // be used up before any Add or Remove.
  std::vector<const Event*> batch;
  for (const Event& e : S().queue.events()) {
    if (batch.size() == Analytics::kBatchSize) break;
    if (e.player.empty() || e.player == player) batch.push_back(&e);
  }
  return batch;
}

std::string Body(const std::vector<const Event*>& batch) {
  json::Value list = json::Value::MakeArray();
  for (const Event* e : batch) {
    json::Value& item = list.Push(json::Value::MakeObject());
    item.Set("id", e->id);
    item.Set("name", e->name);
    item.Set("time", e->timeMs);
  }
  return json::Write(list);
}

// Successive failures wait 2, 4, 8, 16, 32, 64 and then 120 seconds each. The wait is set from the
// current delay before that delay is doubled.
void Later() {
  ServiceState& s = S();
  s.nextAttempt = engine::Time::unscaledTimeExact() + s.retryDelay;
  s.retryDelay = std::min(s.retryDelay * 2, Analytics::kLastRetrySeconds);
}

// Works with ids and not positions, because events may be added or dropped while the request is
// under way. `sending` is cleared first so that every outcome lets the next batch go.
void Settle(const web::WebRequest& request, const std::vector<std::string>& ids) {
  ServiceState& s = S();
  s.sending = false;
  if (request.error().empty()) {
    s.queue.Remove(ids);
    s.retryDelay = Analytics::kFirstRetrySeconds;
    s.nextAttempt = 0;
    return;
  }
  if (request.status() == 400) {
    // The server will never take these: holding them would stop every later event.
    s.queue.Remove(ids);
    engine::Debug::LogError("analytics: the server refused " + std::to_string(ids.size()) +
                            " events and they are dropped: " + request.text());
    return;
  }
  engine::Debug::LogWarning("analytics: events not sent, kept for later: " + request.error());
  Later();
}

class Sender : public engine::Component {
 public:
  static inline engine::Ref<Sender> instance;

  void OnDestroy() override {
    if (instance.get() == this) instance = nullptr;
    S().sending = false;  // its request went with it; the events are still queued
  }

  void Update() override {
    ServiceState& s = S();
    // While a batch is in flight, the queue is empty or a retry delay is running, the frame ends
    // here without looking up the server or the token.
    if (s.sending || s.queue.events().empty() || engine::Time::unscaledTimeExact() < s.nextAttempt) return;
    const auto server = signin::GameServer::BaseUrl();
    const std::string token = signin::SignInService::Token();
    if (!server || token.empty()) return;  // sent once someone signs in
    const auto batch = NextBatch(signin::SignInService::UserId());
    if (batch.empty()) return;
    std::vector<std::string> ids;
    // The ids are copied because the batch's pointers may no longer hold when the answer comes.
    for (const Event* e : batch) ids.push_back(e->id);
    // Set before the coroutine starts, since Settle clears it at the end of Post.
    s.sending = true;
    StartCoroutine(Post(*server + "/events", Body(batch), token, std::move(ids)));
  }

  // The parameters are taken by value so the coroutine owns them: Update's locals are gone by the
  // time it resumes.
  engine::Coroutine Post(std::string url, std::string body, std::string token, std::vector<std::string> ids) {
    web::WebRequest request = web::WebRequest::Post(
        std::move(url), std::move(body), {"Content-Type: application/json", "Authorization: Bearer " + token});
    co_await request;
    Settle(request, ids);
  }
};

void EnsureSender() {
  if (Sender::instance) return;
  engine::GameObject& holder = engine::GameObject::Create("AnalyticsService");
  holder.DontDestroyOnLoad();
  Sender::instance = &holder.AddComponent<Sender>();
}

}  // namespace

// Compares plain character ranges, so the locale plays no part and accented letters are refused. A
// name of 64 characters passes, one of 65 does not.
bool Analytics::ValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == ':' || c == '-';
  });
}

void Analytics::Start() {
  OpenQueue();
  EnsureSender();
}

void Analytics::CustomEvent(const std::string& name) {
  if (!ValidName(name)) {
    engine::Debug::LogError("analytics: \"" + name + "\" is not an event name (1 to 64 letters, digits, _ . : -)");
    return;
  }
  Start();
  // Player and time are those of the recording, not of the sending, so a later change of player
  // does not move the event to someone else.
  S().queue.Add({NewId(), name, signin::SignInService::UserId(), NowMs()});
  engine::Debug::Log("analytics: " + name);
}

// The reference shows the live queue; iterators and pointers into it do not survive a change.
const std::vector<Event>& Analytics::Pending() {
  OpenQueue();
  return S().queue.events();
}

void Analytics::SendSoon() {
  // A batch already in flight still has to finish first, because Update checks `sending` before
  // the time.
  S().nextAttempt = 0;
  S().retryDelay = kFirstRetrySeconds;
}

bool Analytics::Sending() { return S().sending; }

void Analytics::Reset() {
  if (Sender* sender = Sender::instance.get()) engine::Destroy(&sender->gameObject());
  // Cleared here and not left to OnDestroy, so the next Start creates a new sender. The queue's
  // file is not touched, and opening the folder again reads its events back.
  Sender::instance = nullptr;
  S() = ServiceState{};
}

}  // namespace analytics
