// Requests through the browser's own fetch. The browser runs them between frames and calls back
// on the main thread, so Poll has nothing to advance. The browser takes care of the connection,
// certificates and compression; what a desktop transfer refuses (line breaks in a header, an
// answer too large, a status outside 200-299, a picture that is none) is refused here alike.
#include "platform/web/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace web {

struct WebRequest::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::string url;
  std::string method;
  std::string body;
  std::vector<std::string> headerParts;  // name, value, name, value ...
  std::string answer;
  std::string error;
  std::string refusal;  // the body of an answer with an error status
  long status = 0;
  bool picture = false;
  bool done = false;
};

namespace {

using Transfer = WebRequest::Transfer;

struct Settings {
  bool offline = false;
  std::chrono::milliseconds total = WebRequest::kTotalLimit;
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

// Fetches in flight by id, with the transfer that waits for each. A request destroyed before its
// answer leaves its fetch here without a transfer: this Emscripten's fetch cannot be stopped
// safely (closing one in flight frees what its answer is later written into), so an abandoned
// fetch runs to its end, bounded by its time limit, and is closed then.
std::unordered_map<unsigned, Transfer*>& Live() {
  static std::unordered_map<unsigned, Transfer*> live;
  return live;
}

bool IsPicture(const std::string& bytes) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
  return bytes.starts_with(kPng) || bytes.starts_with(kJpeg);
}

void Fail(Transfer& t, std::string why) {
  t.done = true;
  t.error = std::move(why);
  t.answer.clear();
}

Transfer* Take(emscripten_fetch_t* fetch) {
  auto& live = Live();
  auto it = live.find(fetch->id);
  Transfer* t = it == live.end() ? nullptr : it->second;
  if (it != live.end()) live.erase(it);
  return t;
}

void Settle(Transfer& t, emscripten_fetch_t* fetch) {
  t.status = fetch->status;
  if (fetch->numBytes > static_cast<uint64_t>(WebRequest::kMaxBody))
    return Fail(t, "the answer is larger than " + std::to_string(WebRequest::kMaxBody >> 20) + " MB");
  if (t.status == 0) return Fail(t, "Couldn't connect to server: " + t.url);
  if (t.status < 200 || t.status > 299) {
    t.refusal.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    return Fail(t, "HTTP " + std::to_string(t.status));
  }
  t.answer.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  if (t.picture && !IsPicture(t.answer)) return Fail(t, "the answer is not a PNG or JPEG picture");
  t.done = true;
}

void Ended(emscripten_fetch_t* fetch) {
  if (Transfer* t = Take(fetch)) {
    Settle(*t, fetch);
    t->fetch = nullptr;
  }
  emscripten_fetch_close(fetch);
}

// Splits "Name: value" lines for fetch; false when one holds a line break or no colon.
bool SplitHeaders(const WebRequest::Headers& headers, std::vector<std::string>& parts, bool& hasType) {
  for (const std::string& h : headers) {
    const size_t colon = h.find(':');
    if (h.find_first_of("\r\n") != std::string::npos || colon == std::string::npos) return false;
    std::string name = h.substr(0, colon);
    const size_t start = h.find_first_not_of(' ', colon + 1);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "content-type") hasType = true;
    parts.push_back(std::move(name));
    parts.push_back(start == std::string::npos ? std::string() : h.substr(start));
  }
  return true;
}

void Release(Transfer& t) {
  if (!t.fetch) return;
  Live()[t.fetch->id] = nullptr;  // abandoned: Ended closes it when it ends
  t.fetch = nullptr;
}

}  // namespace

WebRequest::WebRequest(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    if (transfer_) Release(*transfer_);
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}
WebRequest::~WebRequest() {
  if (transfer_) Release(*transfer_);
}

WebRequest WebRequest::Get(std::string url, Headers headers) {
  return Start(std::move(url), {}, false, false, std::move(headers));
}

WebRequest WebRequest::GetPicture(std::string url, Headers headers) {
  return Start(std::move(url), {}, false, true, std::move(headers));
}

WebRequest WebRequest::Post(std::string url, std::string body, Headers headers) {
  return Start(std::move(url), std::move(body), true, false, std::move(headers));
}

WebRequest WebRequest::Start(std::string url, std::string body, bool post, bool picture, Headers headers) {
  auto t = std::make_unique<Transfer>();
  t->url = std::move(url);
  t->body = std::move(body);
  t->picture = picture;
  t->method = post ? "POST" : "GET";
  if (TheSettings().offline) {
    Fail(*t, "offline: this run makes no network requests");
    return WebRequest(std::move(t));
  }
  if (!t->url.starts_with("http://") && !t->url.starts_with("https://")) {
    Fail(*t, "only http and https are fetched: " + t->url);
    return WebRequest(std::move(t));
  }
  bool hasType = false;
  if (!SplitHeaders(headers, t->headerParts, hasType)) {
    Fail(*t, "a header holds a line break; the request is not sent");
    return WebRequest(std::move(t));
  }
  if (post && !hasType) {
    t->headerParts.push_back("Content-Type");
    t->headerParts.push_back("application/x-www-form-urlencoded");
  }
  std::vector<const char*> headerList;
  for (const std::string& part : t->headerParts) headerList.push_back(part.c_str());
  headerList.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(TheSettings().total.count());
  attr.requestHeaders = headerList.data();
  attr.onsuccess = Ended;
  attr.onerror = Ended;
  if (post) {
    attr.requestData = t->body.data();
    attr.requestDataSize = t->body.size();
  }
  t->fetch = emscripten_fetch(&attr, t->url.c_str());
  if (!t->fetch) {
    Fail(*t, "the browser could not start a request");
    return WebRequest(std::move(t));
  }
  Live()[t->fetch->id] = t.get();
  return WebRequest(std::move(t));
}

bool WebRequest::IsDone() const { return !transfer_ || transfer_->done; }

const std::string& WebRequest::error() const {
  static const std::string kMoved = "the request was moved away";
  return transfer_ ? transfer_->error : kMoved;
}

const std::string& WebRequest::text() const {
  static const std::string kNone;
  return transfer_ ? transfer_->answer : kNone;
}

const std::string& WebRequest::refusal() const {
  static const std::string kNone;
  return transfer_ ? transfer_->refusal : kNone;
}

long WebRequest::status() const { return transfer_ ? transfer_->status : 0; }

void WebRequest::Poll(int) {}

int WebRequest::InFlight() {
  int waited = 0;
  for (const auto& [id, t] : Live()) waited += t != nullptr;
  return waited;
}

// The page cannot wait: whatever is in flight goes on while the page stays open.
void WebRequest::FinishInFlight(std::chrono::milliseconds) {}

void WebRequest::SetOffline(bool offline) { TheSettings().offline = offline; }

void WebRequest::SetTimeLimits(std::chrono::milliseconds, std::chrono::milliseconds total) {
  TheSettings().total = std::max(total, std::chrono::milliseconds(1));
}

}  // namespace web
