/*
 * Signs the installation in to the game server over HTTP and fetches room tickets, keeping the
 * outcome in the protected store rather than in variables. SignIn gathers callbacks in a shared
 * list, and the first of them starts a coroutine on a hidden component; that coroutine posts the
 * request, checks and stores the answer, then answers the whole list. Readers of the id, name and
 * token pass through IsSignedIn first, so they turn empty together when the configured server
 * changes. The list and the local name are shared without a lock, so calls belong on the main
 * thread.
 */
#include "platform/signin/SignInService.h"

#include <sodium.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/signin/GameServer.h"
#include "platform/web/UrlEncoding.h"
#include "platform/web/WebRequest.h"

namespace signin {
namespace {

using prefs::ProtectedPrefs;

struct TicketAnswer {
  std::string ticket;
  template <class V> void Visit(V& v) { v("ticket", ticket); }
};

struct Answer {
  json::Value playerId;  // a string, or a whole number some servers send instead
  std::string token;
  std::string name;
  template <class V> void Visit(V& v) { v("playerId", playerId); v("token", token); v("name", name); }
};

std::string localName;
// Doubles as the mark of an attempt under way: SignIn starts a request only when this is empty or
// the runner is gone.
std::vector<std::function<void(bool)>> waiting;

// Length counts bytes, and bytes from 0x80 up pass, so UTF-8 names are accepted. An empty string
// fails, which is why Adopt tests for an empty name before calling this.
bool Printable(const std::string& s, size_t maxLength, bool spaces) {
  if (s.empty() || s.size() > maxLength) return false;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || (!spaces && u == ' ')) return false;
  }
  return true;
}

// The number 42 becomes "42"; any other kind gives an empty text, which Printable then refuses in
// Adopt.
std::string IdText(const json::Value& id) {
  if (id.IsString()) return id.AsString();
  if (id.IsInt()) return std::to_string(id.AsInt64());
  return {};
}

// The installation's secret, made on first use and kept from then on.
std::string DeviceSecret() {
  std::string secret = ProtectedPrefs::GetString(SignInService::kDeviceKey);
  // A stored value shorter than 64 characters counts as no secret and is replaced below.
  if (secret.size() >= SignInService::kDeviceSecretLength) return secret;
  unsigned char bytes[SignInService::kDeviceSecretLength / 2];
  randombytes_buf(bytes, sizeof bytes);
  secret.assign(SignInService::kDeviceSecretLength, '0');
  // 32 bytes give 64 hex digits plus a closing zero, hence size() + 1; that zero lands on the
  // string's own terminator.
  sodium_bin2hex(secret.data(), secret.size() + 1, bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  ProtectedPrefs::SetString(SignInService::kDeviceKey, secret);
  return secret;
}

// Reads the server's answer; on success the player is stored as signed in to `server`.
bool Adopt(const web::WebRequest& request, const std::string& server) {
  if (!request.error().empty()) {
    engine::Debug::LogWarning("sign-in failed: " + request.error());
    return false;
  }
  Answer answer;
  std::string error;
  json::Warnings warnings;
  // Warnings refuse the answer too, so one that was only partly understood never replaces the
  // stored player.
  if (!json::ReadRecord(request.text(), answer, &error, &warnings) || !warnings.empty()) {
    engine::Debug::LogWarning("sign-in failed: the answer is not a player: " + (error.empty() ? warnings.front() : error));
    return false;
  }
  const std::string id = IdText(answer.playerId);
  // The token goes into a header line and the id into queries: both must be plain printable text.
  if (!Printable(id, 128, false) || !Printable(answer.token, 1024, false) ||
      (!answer.name.empty() && !Printable(answer.name, 256, true))) {
    engine::Debug::LogWarning("sign-in failed: the answer lacks a usable player id, token or name");
    return false;
  }
  // The server key goes first and comes back last: a run that stops in between is signed out,
  // never signed in with another player's token.
  ProtectedPrefs::DeleteKey(SignInService::kServerKey);
  ProtectedPrefs::SetString(SignInService::kPlayerIdKey, id);
  ProtectedPrefs::SetString(SignInService::kNameKey, answer.name);
  ProtectedPrefs::SetString(SignInService::kTokenKey, answer.token);
  ProtectedPrefs::SetString(SignInService::kServerKey, server);
  engine::Debug::Log("signed in to " + SignInService::DisplayName() + " as player " + id);
  return true;
}

// The list is moved out before the callbacks run, so one that calls SignIn again finds it empty
// and starts a new attempt instead of changing the list being walked.
void AnswerAll(bool success) {
  auto callbacks = std::move(waiting);
  waiting.clear();
  for (auto& done : callbacks) {
    if (done) done(success);
  }
}

// Carries the attempt under way, so that its answer arrives from the frame loop.
class SignInRunner : public engine::Component {
 public:
  static inline engine::Ref<SignInRunner> instance;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    // The world is going (a reset): the attempt goes with it, unanswered.
    if (instance.get() == this) waiting.clear();
  }

  // The parameters are taken by value because the coroutine outlives its caller's variables. Adopt
  // runs before AnswerAll, so callbacks already see the new id and token.
  engine::Coroutine Attempt(std::string server, std::string body) {
    web::WebRequest request = web::WebRequest::Post(server + "/signin", std::move(body));
    co_await request;
    const bool success = Adopt(request, server);
    AnswerAll(success);
  }

  // Unlike sign-ins, ticket requests are not merged: each call posts its own, since a ticket
  // serves only once.
  engine::Coroutine FetchTicket(std::string server, std::function<void(const std::string&)> done) {
    web::WebRequest request =
        web::WebRequest::Post(server + "/roomTicket", {}, {"Authorization: Bearer " + SignInService::Token()});
    co_await request;
    TicketAnswer answer;
    std::string error = request.error();
    if (error.empty() && !json::ReadRecord(request.text(), answer, &error)) error = "the answer is not a ticket: " + error;
    if (error.empty() && !Printable(answer.ticket, 256, false)) error = "the answer is not a ticket";
    if (!error.empty()) {
      engine::Debug::LogWarning("room ticket: " + error);
      // A ticket that was read but refused is emptied here, so the callback gets either a usable
      // one or nothing.
      answer.ticket.clear();
    }
    if (done) done(answer.ticket);
  }
};

SignInRunner& Runner() {
  if (SignInRunner* r = SignInRunner::instance.get()) return *r;
  engine::GameObject& holder = engine::GameObject::Create("SignInService");
  holder.DontDestroyOnLoad();
  return holder.AddComponent<SignInRunner>();
}

}  // namespace

// The stored server must equal the configured one. Pointing the game at another server therefore
// signs the player out without erasing anything, and pointing it back restores the sign-in.
bool SignInService::IsSignedIn() {
  const std::optional<std::string> server = GameServer::BaseUrl();
  return server && ProtectedPrefs::GetString(kServerKey) == *server && !ProtectedPrefs::GetString(kTokenKey).empty() &&
         !ProtectedPrefs::GetString(kPlayerIdKey).empty();
}

// The reference is to one static string rewritten by each call; copy it to keep a value across a
// later call or sign-out.
const std::string& SignInService::UserId() {
  static std::string id;
  id = IsSignedIn() ? ProtectedPrefs::GetString(kPlayerIdKey) : std::string();
  return id;
}

const std::string& SignInService::UserName() {
  static std::string name;
  name = IsSignedIn() ? ProtectedPrefs::GetString(kNameKey) : std::string();
  return name;
}

std::string SignInService::Token() { return IsSignedIn() ? ProtectedPrefs::GetString(kTokenKey) : std::string(); }

void SignInService::SetLocalName(std::string name) { localName = std::move(name); }

void SignInService::Rename(const std::string& name) {
  // Only the stored name changes; the next sign-in still sends whatever SetLocalName last gave.
  if (IsSignedIn()) ProtectedPrefs::SetString(kNameKey, name);
}

void SignInService::SignIn(std::function<void(bool)> done) {
  const std::optional<std::string> server = GameServer::BaseUrl();
  if (!server) {
    engine::Debug::LogWarning("sign-in: no game server is configured; staying signed out");
    if (done) done(false);
    return;
  }
  // Must be read before the push below, which makes the list non-empty. A first call sees 0
  // waiting and starts the request; a second sees 1, joins as number 2 and returns, and one answer
  // serves both.
  const bool underWay = !waiting.empty() && SignInRunner::instance;
  // An empty callback is queued as well, so that a call without one still marks the attempt;
  // AnswerAll skips it.
  waiting.push_back(std::move(done));
  if (underWay) return;
  // Has to precede DeviceSecret, which may draw random bytes. libsodium returns 1 when already
  // started, so only negative values are failures.
  if (sodium_init() < 0) {
    engine::Debug::LogError("sign-in: the random source cannot start; staying signed out");
    AnswerAll(false);
    return;
  }
  std::string body = web::FormBody({{"device", DeviceSecret()}, {"name", localName}});
  SignInRunner& runner = Runner();
  runner.StartCoroutine(runner.Attempt(*server, std::move(body)));
}

void SignInService::RoomTicket(std::function<void(const std::string&)> done) {
  const std::optional<std::string> server = GameServer::BaseUrl();
  if (!server || !IsSignedIn()) {
    engine::Debug::LogWarning("room ticket: nobody is signed in to a game server");
    if (done) done({});
    return;
  }
  SignInRunner& runner = Runner();
  runner.StartCoroutine(runner.FetchTicket(*server, std::move(done)));
}

void SignInService::SignOut() {
  // The server key goes first, so IsSignedIn is false from the first deletion on.
  for (const char* key : {kServerKey, kPlayerIdKey, kTokenKey, kNameKey}) ProtectedPrefs::DeleteKey(key);
}

std::string SignInService::DisplayName() {
  // A variable that is set but empty counts as unset.
  if (const char* name = std::getenv("DRAVO_SIGNIN_NAME"); name && *name) return name;
  return "Dravo Online";
}

void SignInService::Reset() {
  waiting.clear();
  localName.clear();
  if (SignInRunner* r = SignInRunner::instance.get()) engine::Destroy(&r->gameObject());
  // Cleared at once so that the next Runner call builds a new component; should the old one be
  // destroyed later, its OnDestroy no longer matches and leaves newer callbacks alone.
  SignInRunner::instance = nullptr;
}

}  // namespace signin
