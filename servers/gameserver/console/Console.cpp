/*
 * Serves the operator's web console: sign-in, the pages that show the game server's data and the
 * posts that change it. Install registers the routes and starts the sampler thread; Start does
 * this on an HTTP server of the console's own, and Stop ends both threads. A page request passes
 * through Page, which finds the session from its cookie, then a handler that renders a body from a
 * PageContext; a change passes through Change, which also demands the session's form token. About
 * once a minute the sampler records the metrics and adds the growth in runs and offers to the
 * console store.
 */
#include "servers/gameserver/console/Console.h"

#include <algorithm>

#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/gameserver/Credentials.h"
#include "servers/gameserver/Routes.h"
#include "servers/gameserver/Validation.h"
#include "servers/gameserver/console/Answers.h"
#include "servers/gameserver/console/ConsolePages.h"
#include "servers/gameserver/console/Counters.h"
#include "servers/gameserver/console/Html.h"
#include "servers/gameserver/console/OperatorCommand.h"
#include "servers/gameserver/console/Password.h"

namespace gameserver {

using namespace console_answers;

namespace {

// 900,000 ms. The 429 answer in SignIn tells the operator to wait 15 minutes in words, so the two
// must change together.
constexpr std::int64_t kSignInWindowMs = 15 * 60'000;

// The value of cookie `name` in a Cookie header, or empty.
std::string CookieValue(const std::string& header, std::string_view name) {
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string_view part(header.data() + at, end - at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // The '=' must follow the name directly, so looking for "sid" skips "sid2=x". In "a=1;
    // sid=xyz" the second part loses its leading space and gives "xyz".
    if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=')
      return std::string(part.substr(name.size() + 1));
    at = end + 1;
  }
  // A missing cookie and an empty one look the same to the caller; SessionOf takes both as not
  // signed in.
  return {};
}

}  // namespace

// The page queries share the console store's connection pool. No thread starts here: the sampler
// waits for Install and the listener for Start.
Console::Console(const Config& config, Store& store, ConsoleStore& consoleStore, const Clock& clock,
                 const Metrics& metrics)
    : config_(config),
      store_(store),
      consoleStore_(consoleStore),
      clock_(clock),
      metrics_(metrics),
      queries_(consoleStore.pool()),
      limiter_(config.consoleSignInFailures, kSignInWindowMs) {}

// Destroying a std::thread that is still joinable ends the process, and both threads use this
// object, so they are joined first.
Console::~Console() { Stop(); }

// The handlers capture `this`, so the console must outlive the serving of requests by `server`.
// Sign-in has no session yet and is registered bare; the other posts, sign-out included, go
// through Change.
void Console::Install(httplib::Server& server, bool tls) {
  // Behind an HTTPS front this server itself speaks plain HTTP while the browser sees HTTPS, so
  // the setting also turns on the cookie's Secure attribute.
  secure_ = tls || config_.consoleHttpsFront;
  server.Get("/console", [](const httplib::Request&, httplib::Response& res) { Redirect(res, "/console/overview"); });
  server.Get("/console/style.css", [](const httplib::Request&, httplib::Response& res) {
    Headers(res);
    res.set_content(html::kStyle, "text/css; charset=utf-8");
  });
  server.Get("/console/console.js", [](const httplib::Request&, httplib::Response& res) {
    Headers(res);
    res.set_content(html::kScript, "text/javascript; charset=utf-8");
  });
  server.Get("/console/signin", [this](const httplib::Request& q, httplib::Response& s) { SignInForm(q, s); });
  server.Post("/console/signin", [this](const httplib::Request& q, httplib::Response& s) { SignIn(q, s); });
  server.Post("/console/signout", Change(&Console::SignOut));
  server.Get("/console/overview", Page(&Console::Overview));
  server.Get("/console/boards", Page(&Console::Boards));
  server.Get("/console/players", Page(&Console::Players));
  server.Get("/console/player", Page(&Console::Player));
  server.Get("/console/runs", Page(&Console::Runs));
  server.Get("/console/duels", Page(&Console::Duels));
  server.Get("/console/promotions", Page(&Console::Promotions));
  server.Get("/console/events", Page(&Console::Events));
  server.Get("/console/audit", Page(&Console::Audit));
  server.Post("/console/player/rename", Change(&Console::Rename));
  server.Post("/console/player/reset-name", Change(&Console::ResetName));
  server.Post("/console/player/ban", Change(&Console::Ban));
  server.Post("/console/player/unban", Change(&Console::Unban));
  // Assigning to a joinable std::thread would end the process, so a repeated Install keeps the
  // sampler already running.
  if (!sampler_.joinable()) sampler_ = std::thread([this] { SampleLoop(); });
}

// Creates the server, installs the routes, then binds, so the routes are in place before the first
// request. False leaves no server in http_, with the reason in `error`.
bool Console::Start(servers::HttpSettings http, std::string* error) {
  if (!servers::SplitHostPort(config_.consoleListen, &http.host, &http.port)) {
    *error = "consoleListen must be HOST:PORT, not \"" + config_.consoleListen + "\"";
    return false;
  }
  http_ = servers::HttpServer::Create(http, error);
  if (!http_) return false;
  Install(http_->routes(), http_->tls());
  if (!http_->Bind(error)) {
    http_.reset();
    return false;
  }
  // Run gets a thread of its own so that Start can return to its caller while the console serves.
  httpThread_ = std::thread([this] { http_->Run(); });
  servers::LogInfo("operator's console listening on " + http.host + ":" + std::to_string(http_->port()));
  return true;
}

// Can be called again, as the destructor does after an explicit Stop: the joins are skipped once
// the threads are gone. The flag stays set, so a sampler started later would make one pass and
// end.
void Console::Stop() {
  {
    // Setting the flag under the mutex keeps it from falling between the sampler's check and its
    // wait, where the wake-up would be lost for up to a minute.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (http_) http_->Stop();
  if (httpThread_.joinable()) httpThread_.join();
  if (sampler_.joinable()) sampler_.join();
}

void Console::SampleLoop() {
  std::unique_lock lock(mutex_);
  for (int minute = 0;; ++minute) {
    history_.Sample(clock_.NowMs(), metrics_.Sum());
    // The database work runs unlocked, so Stop can set its flag without waiting for a slow query.
    lock.unlock();
    CountRuns();
    CountOffers();
    // Counts passes, not clock minutes: 0, 60, 120 and so on, so expired sessions are forgotten at
    // the start and then about hourly.
    if (minute % 60 == 0) {
      try {
        consoleStore_.ForgetSessionsBefore(clock_.NowMs());
      } catch (const std::exception& e) {
        servers::LogError(std::string("console: forgetting expired sessions failed (retried later): ") + e.what());
      }
    }
    lock.lock();
    // The flag is tested first because Stop may have come during the unlocked work. A timeout
    // returns false and the loop goes on; a wake-up without the flag keeps waiting.
    if (stopping_ || wake_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; })) break;
  }
  lock.unlock();
  CountRuns();  // the last minute's
  CountOffers();
}

// Devices report the shows and taps of promotions, never the offers: those are what this server
// answered, added to the day's count once a minute like the runs.
void Console::CountOffers() {
  // The source of the offers is optional; without one there is nothing to count.
  if (!offers_) return;
  for (const auto& [app, offered] : offers_()) {
    // An app seen for the first time starts at 0, so its whole count so far is added.
    std::uint64_t& counted = offersCounted_[app];
    if (offered == counted) continue;
    try {
      consoleStore_.AddOffers(app, clock_.NowMs() / kDayMs, static_cast<std::int64_t>(offered - counted));
      // Moves on only after the write succeeded. With 100 counted and 130 offered, a failed write
      // leaves 100, and a next pass at 145 adds 45.
      counted = offered;
    } catch (const std::exception& e) {
      servers::LogError(std::string("console: counting promotion offers failed (retried in a minute): ") + e.what());
    }
  }
}

// Survival runs are the score posts this server took, added to the hour's counter once a
// minute: one write a minute instead of one more per post, and the servers on one database
// each add their own.
void Console::CountRuns() {
  // The metrics are indexed by a route's position in RouteNames; it is looked up once, on the
  // first call. The path must match the route table's spelling exactly.
  static const std::size_t kScorePosts = [] {
    const auto names = RouteNames();
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), "/dailyScorePost.php") - names.begin());
  }();
  const std::uint64_t runs = metrics_.Successes(kScorePosts);
  if (runs == runsCounted_) return;
  try {
    consoleStore_.AddToHour(kSurvivalRunsCounter, clock_.NowMs() / kHourMs, static_cast<std::int64_t>(runs - runsCounted_));
    // As with the offers, a throw skips this line and the next pass adds the whole difference, to
    // the hour in which it succeeds.
    runsCounted_ = runs;
  } catch (const std::exception& e) {
    servers::LogError(std::string("console: counting survival runs failed (retried in a minute): ") + e.what());
  }
}

// Sign-out passes an empty value and age 0, which makes the browser drop the cookie. Path must be
// the same in both cases, or the browser would treat them as two cookies.
std::string Console::SessionCookie(const std::string& value, int maxAgeSeconds) const {
  return std::string(kCookie) + "=" + value + "; Path=/console; Max-Age=" + std::to_string(maxAgeSeconds) +
         "; HttpOnly; SameSite=Strict" + (secure_ ? "; Secure" : "");
}

std::optional<Console::Session> Console::SessionOf(const httplib::Request& req) {
  const std::string value = CookieValue(req.get_header_value("Cookie"), kCookie);
  // Bounds what a request can make the server hash; tokens from NewToken must stay within 128
  // characters to be accepted.
  if (value.empty() || value.size() > 128) return std::nullopt;
  // The store knows a session by the hash alone; the cookie's own value is never looked up or
  // kept.
  const std::string idHash = HashSecret(value);
  auto found = consoleStore_.FindSession(idHash, clock_.NowMs());
  if (!found) return std::nullopt;
  return Session{idHash, found->operatorName, found->csrf};
}

// Wraps a member handler for reading: no session leads to the sign-in form, and an exception
// becomes a logged 500 whose page leaves out the details.
httplib::Server::Handler Console::Page(Handler handler) {
  return [this, handler](const httplib::Request& req, httplib::Response& res) {
    try {
      auto session = SessionOf(req);
      if (!session) return Redirect(res, "/console/signin");
      (this->*handler)(req, res, *session);
    } catch (const std::exception& e) {
      servers::LogError(std::string("console: ") + req.path + " failed: " + e.what());
      SendHtml(res, 500, html::MessagePage("Failed", "The server could not complete this page; see its log.", "/console"));
    }
  };
}

// Like Page, with the form token checked before the handler runs, so a refused change never
// reaches the store.
httplib::Server::Handler Console::Change(Handler handler) {
  return [this, handler](const httplib::Request& req, httplib::Response& res) {
    try {
      auto session = SessionOf(req);
      if (!session) return Redirect(res, "/console/signin");
      // The token lives in the page the console served, which another site can neither read
      // nor make the browser send.
      if (!SecretsEqual(req.get_param_value("csrf"), session->csrf)) {
        servers::LogWarning("console: a change without the session's form token was refused (" + req.path + ")");
        return SendHtml(res, 403,
                        html::MessagePage("Refused", "This change did not carry the console's form token: reload the "
                                                     "page and try again.", "/console/overview"));
      }
      (this->*handler)(req, res, *session);
    } catch (const std::exception& e) {
      servers::LogError(std::string("console: ") + req.path + " failed: " + e.what());
      SendHtml(res, 500, html::MessagePage("Failed", "The change could not be made; nothing was changed.", "/console"));
    }
  };
}

void Console::SignInForm(const httplib::Request& req, httplib::Response& res) {
  if (SessionOf(req)) return Redirect(res, "/console/overview");
  SendHtml(res, 200, html::SignInPage(""));
}

void Console::SignIn(const httplib::Request& req, httplib::Response& res) {
  const std::int64_t now = clock_.NowMs();
  const std::string& address = req.remote_addr;
  // Comes before any password work, so a blocked address costs no hashing and is turned away even
  // with the right password.
  if (limiter_.Blocked(address, now))
    return SendHtml(res, 429, html::SignInPage("Too many failed sign-ins from this address: wait 15 minutes."));
  const std::string name = req.get_param_value("name");
  const std::string password = req.get_param_value("password");
  bool ok = false;
  if (ValidOperatorName(name) && password.size() <= kMaxPasswordBytes) {
    // An unknown name still goes through a password check and gets the same 401 text as a wrong
    // password, so the answer does not tell which names exist.
    auto hash = consoleStore_.PasswordHashOf(name);
    if (hash) ok = CheckPassword(password, *hash);
    else CheckNoPassword(password);
  } else {
    CheckNoPassword(password.substr(0, kMaxPasswordBytes));
  }
  if (!ok) {
    limiter_.Failed(address, now);
    // Neither the name nor the password: a password typed into the name box is still a secret.
    servers::LogWarning("console: a sign-in from " + address + " was refused");
    return SendHtml(res, 401, html::SignInPage("Wrong operator name or password."));
  }
  // The browser gets this value and the store only its hash. The second NewToken is the form
  // token, independent of the cookie.
  const std::string value = NewToken();
  const int maxAge = config_.consoleSessionMinutes * 60;
  // Cookie and session end together: 30 minutes give 1,800 s and 1,800,000 ms. The product is
  // 64-bit because an int would overflow from 35,792 minutes on. The session opens before the
  // cookie is set, so a failed write hands out no cookie.
  consoleStore_.OpenSession(HashSecret(value), {name, NewToken(), now + std::int64_t{maxAge} * 1000},
                            {name, "sign-in", "from " + address, now});
  res.set_header("Set-Cookie", SessionCookie(value, maxAge));
  Redirect(res, "/console/overview");
}

void Console::SignOut(const httplib::Request& req, httplib::Response& res, const Session& s) {
  // Closing the stored session is what ends it; clearing the cookie alone would leave a copied
  // value usable.
  consoleStore_.CloseSession(s.idHash, {s.operatorName, "sign-out", "from " + req.remote_addr, clock_.NowMs()});
  res.set_header("Set-Cookie", SessionCookie("", 0));
  Redirect(res, "/console/signin");
}

PageContext Console::Context() { return PageContext{store_, queries_, consoleStore_, config_, clock_, history_, metrics_}; }

// The form token goes into the page here, and comes back in the `csrf` field that Change compares.
void Console::Show(httplib::Response& res, const Session& s, const char* title, html::Nav nav, const std::string& body) {
  SendHtml(res, 200, html::Page(title, nav, s.operatorName, s.csrf, body));
}

void Console::Overview(const httplib::Request&, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Overview", html::Nav::Overview, OverviewBody(c));
}
void Console::Boards(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Leaderboards", html::Nav::Boards, BoardsBody(c, req));
}
void Console::Players(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Players", html::Nav::Players, PlayersBody(c, req));
}
void Console::Runs(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Runs", html::Nav::Runs, RunsBody(c, req));
}
void Console::Duels(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Duels", html::Nav::Duels, DuelsBody(c, req));
}
void Console::Promotions(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Promotions", html::Nav::Promotions, PromotionsBody(c, req));
}
void Console::Events(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Usage events", html::Nav::Events, EventsBody(c, req));
}
void Console::Audit(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  Show(res, s, "Audit", html::Nav::Audit, AuditBody(c, req));
}

// An empty body from PlayerBody means there is no such player and becomes a 404 inside the usual
// frame. The body also takes the form token, which posts such as rename and ban must carry.
void Console::Player(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto c = Context();
  std::string body = PlayerBody(c, req, s.csrf);
  if (body.empty())
    return SendHtml(res, 404, html::Page("No such player", html::Nav::Players, s.operatorName, s.csrf,
                                         "<p class=\"error\">No player has this public id.</p>"));
  Show(res, s, "Player", html::Nav::Players, body);
}

}  // namespace gameserver
