/*
 * Answers devices that ask for a cross-promotion, serves the button pictures, and records what
 * devices report back. Register picks a promotion and sends its adAppId, by which Action later
 * finds the same promotion again. A promotion's position in config_.promotions is its index in
 * counters_ and its number in picture links, so that list must not change while the server lives.
 * Handlers run inside Guarded, which turns exceptions into JSON error answers. Install must come
 * before serving; Start does this for a listener of its own, and Stop ends it.
 */
#include "servers/gameserver/PromotionServer.h"

#include "platform/json/Document.h"
#include "servers/common/Log.h"
#include "servers/common/Options.h"
#include "servers/gameserver/Validation.h"

namespace gameserver {
namespace {

// Register's error text spells this limit out as 200, so the two must change together.
constexpr std::size_t kMaxBundleId = 200;

struct BadQuery {
  std::string reason;
};

void Answer(httplib::Response& res, int status, const json::Value& body) {
  res.status = status;
  res.set_content(json::Write(body), "application/json");
}

// Throws BadQuery instead of returning a fallback, so handlers can use the result directly; it
// must therefore run inside Guarded.
std::int64_t Integer(const httplib::Request& req, const char* key, std::int64_t low, std::int64_t high) {
  auto value = ParseInteger(req.get_param_value(key), low, high);
  if (!value)
    throw BadQuery{std::string(key) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
  return *value;
}

// Bad queries are answered here; anything else that goes wrong is the server's fault.
template <class F>
httplib::Server::Handler Guarded(const char* path, F handler) {
  // Only the pointer `path` is captured, so it must outlive the handler; the string literals
  // passed by Install do.
  return [path, handler](const httplib::Request& req, httplib::Response& res) {
    try {
      handler(req, res);
    } catch (const BadQuery& bad) {
      json::Value body = json::Value::MakeObject();
      body.Set("error", bad.reason);
      Answer(res, 400, body);
    } catch (const std::exception& e) {
      // The exception's text goes to the log only, while the device gets a general message.
      servers::LogError(std::string(path) + " failed: " + e.what());
      json::Value body = json::Value::MakeObject();
      body.Set("error", "the server could not complete the request");
      Answer(res, 500, body);
    }
  };
}

// A Prometheus label value: backslash, quote and line break escaped.
std::string Label(const std::string& value) {
  std::string out;
  for (const char c : value) {
    // The backslash goes in front of the character, which is then added as usual: a"b becomes
    // a\"b. A line break is replaced altogether, by a backslash and the letter n.
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Sent with status 200, since having nothing to show is a normal outcome and not an error.
json::Value NoPromotion() {
  json::Value body = json::Value::MakeObject();
  body.Set("result", false);
  return body;
}

}  // namespace

// The counters are sized from config_, not from the moved-from parameter, which relies on config_
// being declared before counters_. The vector gets its full size here because atomics cannot be
// moved, so it cannot grow later.
PromotionServer::PromotionServer(PromotionConfig config, std::shared_ptr<PromotionStore> store, const Clock& clock,
                                 bool tls)
    : config_(std::move(config)), store_(std::move(store)), clock_(clock), tls_(tls), counters_(config_.promotions.size()) {}

PromotionServer::~PromotionServer() { Stop(); }

// The handlers capture `this`, so this object must outlive the serving of `server`.
void PromotionServer::Install(httplib::Server& server) {
  server.Get("/registerApp.php", Guarded("/registerApp.php", [this](const auto& q, auto& s) { Register(q, s); }));
  server.Get(R"(/promotionPicture/(\d+))", Guarded("/promotionPicture", [this](const auto& q, auto& s) { Picture(q, s); }));
  server.Get("/sendAction.php", Guarded("/sendAction.php", [this](const auto& q, auto& s) { Action(q, s); }));
}

bool PromotionServer::Start(servers::HttpSettings http, std::string* error) {
  // Overwrites host and port in the local copy of the settings; the other settings stay as the
  // caller gave them.
  if (!servers::SplitHostPort(config_.listen, &http.host, &http.port)) {
    *error = "the promotions file's \"listen\" must be HOST:PORT, not \"" + config_.listen + "\"";
    return false;
  }
  http_ = servers::HttpServer::Create(http, error);
  if (!http_) return false;
  Install(http_->routes());
  http_->routes().Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(MetricsText(), "text/plain; version=0.0.4");
  });
  http_->routes().Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", "application/json");
  });
  // Binding happens here, before the thread starts, so a failure can still be returned to the
  // caller. Dropping http_ then makes port() return 0 and leaves Stop nothing to do.
  if (!http_->Bind(error)) {
    http_.reset();
    return false;
  }
  thread_ = std::thread([this] { http_->Run(); });
  servers::LogInfo("promotion server listening on " + http.host + ":" + std::to_string(http_->port()));
  return true;
}

void PromotionServer::Stop() {
  if (http_) http_->Stop();
  // Run must have returned before the members it uses are destroyed, and destroying a thread that
  // is still joinable would end the process. The destructor comes through here as well.
  if (thread_.joinable()) thread_.join();
}

// Works by pointer distance, so `promotion` must point into config_.promotions and not at a copy.
std::size_t PromotionServer::IndexOf(const Promotion* promotion) const {
  return static_cast<std::size_t>(promotion - config_.promotions.data());
}

std::string PromotionServer::PictureLink(const httplib::Request& req, std::size_t index) const {
  const Promotion& p = config_.promotions[index];
  // A picture hosted elsewhere wins; otherwise the link is built from publicUrl or from the
  // request's Host header, and ends in /promotionPicture/2 for index 2.
  if (!p.pictureUrl.empty()) return p.pictureUrl;
  const std::string base = !config_.publicUrl.empty() ? config_.publicUrl
                                                      : (tls_ ? "https://" : "http://") + req.get_header_value("Host");
  return base + "/promotionPicture/" + std::to_string(index);
}

void PromotionServer::Register(const httplib::Request& req, httplib::Response& res) {
  const std::string bundleId = req.get_param_value("bundleId");
  if (bundleId.empty() || !ValidText(bundleId, kMaxBundleId))
    throw BadQuery{"bundleId must be an application id of 1 to 200 bytes"};
  const std::int64_t shown = Integer(req, "adShowCount", 0, 1'000'000'000'000);
  const bool test = Integer(req, "test", 0, 1) == 1;
  // The value is not used; the call is there to reject a query whose platform is not 0 or 1.
  Integer(req, "platform", 0, 1);
  const PromotedApp* app = config_.AppByBundle(bundleId);
  const Promotion* p = app ? config_.Choose(bundleId, shown) : nullptr;
  if (!p) return Answer(res, 200, NoPromotion());
  // Dereferenced without a check, which relies on each promoted bundle id being listed in apps;
  // LoadPromotionConfig refuses unknown applications.
  const PromotedApp& promoted = *config_.AppByBundle(p->promote);
  const std::size_t index = IndexOf(p);
  // Test requests get the same answer but are left out of the offers counter.
  if (!test) ++counters_[index].offers;
  json::Value data = json::Value::MakeObject();
  data.Set("bundeId", promoted.bundleId);
  data.Set("appleId", promoted.appleId);
  // appId is the application asking and adAppId the one promoted, the same pair Action expects in
  // a report.
  data.Set("appId", app->appId);
  data.Set("adAppId", promoted.appId);
  data.Set("verticalOrientation", p->verticalOrientation);
  data.Set("horizontalOrientation", p->horizontalOrientation);
  data.Set("offsetX", p->offsetX);
  data.Set("offsetY", p->offsetY);
  data.Set("relativeScreenSizeX", p->relativeScreenSizeX);
  data.Set("relativeScreenSizeY", p->relativeScreenSizeY);
  data.Set("adSizeX", p->adSizeX);
  data.Set("adSizeY", p->adSizeY);
  data.Set("buttonVisualLink", PictureLink(req, index));
  data.Set("cooldown", p->cooldown);
  data.Set("lifeTime", p->lifeTime);
  data.Set("scaleAnimationMinScale", p->scaleAnimationMinScale);
  data.Set("scaleAnimationMaxScale", p->scaleAnimationMaxScale);
  data.Set("scaleAnimationSpeed", p->scaleAnimationSpeed);
  json::Value body = json::Value::MakeObject();
  body.Set("result", true);
  body.Set("data", std::move(data));
  Answer(res, 200, body);
}

void PromotionServer::Picture(const httplib::Request& req, httplib::Response& res) {
  auto index = ParseInteger(req.matches[1].str(), 0, static_cast<std::int64_t>(config_.promotions.size()) - 1);
  // Promotions whose picture is only a pictureUrl hold no bytes here, so their number gives 404 as
  // well.
  if (!index || config_.promotions[static_cast<std::size_t>(*index)].pictureBytes.empty()) {
    res.status = 404;
    res.set_content("no such picture", "text/plain");
    return;
  }
  const Promotion& p = config_.promotions[static_cast<std::size_t>(*index)];
  res.set_header("Cache-Control", "public, max-age=3600");
  res.set_content(p.pictureBytes, p.pictureType);
}

void PromotionServer::Action(const httplib::Request& req, httplib::Response& res) {
  PromotionAction a;
  a.appId = static_cast<int>(Integer(req, "appId", 1, INT32_MAX));
  a.adAppId = static_cast<int>(Integer(req, "adAppId", 1, INT32_MAX));
  a.actionType = static_cast<int>(Integer(req, "actionType", 0, 1));
  a.lifetime = static_cast<int>(Integer(req, "lifetime", 0, 30 * 86400));
  a.platform = static_cast<int>(Integer(req, "platform", 0, 1));
  // Both ids are checked before Record, so a report naming an unknown application or promotion
  // leaves no row and no count.
  if (!config_.AppById(a.appId)) throw BadQuery{"appId names no application taking part"};
  const Promotion* p = config_.PromotionOf(a.adAppId);
  if (!p) throw BadQuery{"adAppId names no promoted application"};
  a.atMs = clock_.NowMs();
  store_->Record(a);
  // Counted after Record, so a report whose storing throws gets status 500 and is not counted. A
  // tap is a show too: action types 0, 1, 0 give 3 shows and 1 tap.
  Counters& c = counters_[IndexOf(p)];
  ++c.shows;
  if (a.actionType == 1) ++c.taps;
  json::Value body = json::Value::MakeObject();
  body.Set("status", "ok");
  Answer(res, 200, body);
}

std::vector<std::pair<int, std::uint64_t>> PromotionServer::OffersByApp() const {
  std::vector<std::pair<int, std::uint64_t>> out;
  // Promotions without an offer are listed with 0; one whose application is not in apps is
  // skipped.
  for (std::size_t i = 0; i < config_.promotions.size(); ++i)
    if (const PromotedApp* app = config_.AppByBundle(config_.promotions[i].promote))
      out.emplace_back(app->appId, counters_[i].offers.load());
  return out;
}

std::string PromotionServer::MetricsText() const {
  struct Family {
    const char* name;
    const char* help;
    // A pointer to a member of Counters lets one loop write all three families.
    std::atomic<std::uint64_t> Counters::*counter;
  };
  static const Family kFamilies[] = {
      {"dravo_promotion_offers_total", "Registrations answered with the promotion.", &Counters::offers},
      {"dravo_promotion_shows_total", "Reported ends of the promotion on a device, tapped or not.", &Counters::shows},
      {"dravo_promotion_taps_total", "Reported taps on the promotion.", &Counters::taps}};
  std::string out;
  for (const Family& f : kFamilies) {
    out += std::string("# HELP ") + f.name + " " + f.help + "\n# TYPE " + f.name + " counter\n";
    // Each promotion gets a line even at zero. The promoted bundle id is enough as a label because
    // an application has at most one promotion.
    for (std::size_t i = 0; i < config_.promotions.size(); ++i)
      out += std::string(f.name) + "{promotion=\"" + Label(config_.promotions[i].promote) + "\"} " +
             std::to_string((counters_[i].*f.counter).load()) + "\n";
  }
  return out;
}

}  // namespace gameserver
