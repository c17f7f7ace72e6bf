/*
 * Runs HTTP requests as transfers on one curl multi handle that is advanced by polling. Start
 * builds a Transfer, configures its easy handle and adds it to the pool; Poll drives curl, finds
 * the Transfer of each ended handle and has Settle record its outcome, which the accessors then
 * read. A request that cannot start is returned already done, with its error set, so callers
 * handle both kinds of failure alike. The pool's in-flight count and each transfer's `done` flag
 * must change together, since Poll and Release both lower the count.
 */
#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/engine/Time.h"

namespace web {

// Lives on the heap because curl keeps pointers to it and to its body and error buffer: moving a
// WebRequest hands over the pointer and leaves these addresses as they are.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url;
  std::string body;  // what a POST sends; curl reads it from here
  std::string answer;
  std::string error;
  std::string refusal;  // the body of an answer with an error status
  long status = 0;
  bool picture = false;
  bool done = false;
  bool tooLarge = false;
  char curlError[CURL_ERROR_SIZE] = {};
};

namespace {

using Transfer = WebRequest::Transfer;

struct Settings {
  bool offline = false;
  std::chrono::milliseconds connect = WebRequest::kConnectLimit;
  std::chrono::milliseconds total = WebRequest::kTotalLimit;
};

// Read when a transfer is configured, so a change touches later requests and not those already
// running.
Settings& TheSettings() {
  static Settings settings;
  return settings;
}

// The one connection pool. It lives as long as a transfer uses it, and to the end otherwise.
class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }
  CURLM* multi() const { return multi_; }
  // Transfers added to the multi handle and not yet done. Start raises it; Poll lowers it when one
  // ends, Release when one is abandoned.
  int inFlight = 0;
  // Starts at -1, which no frame count equals, so the first IsDone polls even in frame 0.
  int lastPolledFrame = -1;

 private:
  Pool() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~Pool() {
    // With transfers still in flight the handle is left alone, as their easy handles are still
    // attached to it.
    if (inFlight == 0) curl_multi_cleanup(multi_);
  }
  CURLM* multi_ = nullptr;
};

// Curl's write callback, called for each piece of the body as it arrives. The size is tested
// before appending, so `answer` never grows past kMaxBody.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->answer.size() + n > WebRequest::kMaxBody) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->answer.append(data, n);
  return n;
}

// Looks at the leading signature alone; a picture damaged further on still passes.
bool IsPicture(const std::string& bytes) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
  return bytes.starts_with(kPng) || bytes.starts_with(kJpeg);
}

// Clears the answer so that text() is empty after a failure, even when part of the body had
// arrived.
void Fail(Transfer& t, std::string why) {
  t.done = true;
  t.error = std::move(why);
  t.answer.clear();
}

// The outcome of a transfer curl has ended.
void Settle(Transfer& t, CURLcode code) {
  // Read before any check, so status() also works for failed requests; it stays 0 when no response
  // came.
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
  // Comes before the check of `code`: Collect's refusal reaches curl as a write error, whose text
  // would hide the real reason.
  if (t.tooLarge) return Fail(t, "the answer is larger than " + std::to_string(WebRequest::kMaxBody >> 20) + " MB");
  if (code != CURLE_OK) {
    std::string why = curl_easy_strerror(code);
    if (t.curlError[0]) why += std::string(": ") + t.curlError;
    return Fail(t, why);
  }
  if (t.status < 200 || t.status > 299) {
    // Moved out first, because Fail clears the answer.
    t.refusal = std::move(t.answer);
    return Fail(t, "HTTP " + std::to_string(t.status));
  }
  if (t.picture && !IsPicture(t.answer)) return Fail(t, "the answer is not a PNG or JPEG picture");
  t.done = true;
}

// Safe to call on a transfer that never started or has ended. A transfer not yet done still counts
// as in flight, so the count is lowered here; for a done one Poll has lowered it already, or it
// was never raised.
void Release(Transfer& t) {
  if (t.easy) {
    Pool& pool = Pool::Get();
    if (!t.done) --pool.inFlight;
    // Curl wants the easy handle out of the multi handle before it is cleaned up, and the header
    // list kept until the easy handle no longer uses it.
    curl_multi_remove_handle(pool.multi(), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  curl_slist_free_all(t.headers);
  t.headers = nullptr;
}

// Sets up the easy handle; false means the transfer has already failed and must not be added to
// the pool.
bool Configure(Transfer& t, bool post, const WebRequest::Headers& headers) {
  for (const std::string& h : headers) {
    if (h.find_first_of("\r\n") != std::string::npos) {
      Fail(t, "a header holds a line break; the request is not sent");
      return false;
    }
    t.headers = curl_slist_append(t.headers, h.c_str());
  }
  // Small bodies go at once; no server of ours answers "100 Continue".
  t.headers = curl_slist_append(t.headers, "Expect:");
  const Settings& s = TheSettings();
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
  // Lets Poll get from a finished easy handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.curlError);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connect.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.total.count()));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Dravo");
  if (post) {
    // Curl does not copy the body, so it stays in the Transfer; the explicit size lets it hold
    // zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
  }
  return true;
}

}  // namespace

WebRequest::WebRequest(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
// Abandons the transfer held so far before taking over the other's; the request moved from is left
// without one, which the accessors allow for.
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
  if (TheSettings().offline) {
    Fail(*t, "offline: this run makes no network requests");
    return WebRequest(std::move(t));
  }
  // Fetched before curl_easy_init, since the pool's constructor does curl's global setup.
  Pool& pool = Pool::Get();
  t->easy = curl_easy_init();
  if (!t->easy || !pool.multi()) {
    Fail(*t, "the network library could not start a request");
    return WebRequest(std::move(t));
  }
  if (!Configure(*t, post, headers)) return WebRequest(std::move(t));
  if (const CURLMcode code = curl_multi_add_handle(pool.multi(), t->easy); code != CURLM_OK) {
    Fail(*t, curl_multi_strerror(code));
    return WebRequest(std::move(t));
  }
  // Counted only once the handle is in the pool; the failures above return with `done` set, so
  // Release does not lower the count for them.
  ++pool.inFlight;
  return WebRequest(std::move(t));
}

bool WebRequest::IsDone() const {
  if (!transfer_) return true;
  if (!transfer_->done) {
    Pool& pool = Pool::Get();
    // The first unfinished request asked in a frame polls for all; later ones in that frame see
    // the results without polling again.
    if (pool.lastPolledFrame != engine::Time::frameCount()) Poll();
  }
  return transfer_->done;
}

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

void WebRequest::Poll(int waitMs) {
  Pool& pool = Pool::Get();
  pool.lastPolledFrame = engine::Time::frameCount();
  if (pool.inFlight == 0) return;
  int running = 0;
  // Returns early when a socket becomes active, so `waitMs` is an upper bound.
  if (waitMs > 0) curl_multi_poll(pool.multi(), nullptr, 0, waitMs, nullptr);
  curl_multi_perform(pool.multi(), &running);
  int queued = 0;
  // One perform can end several transfers, so the queue is read until empty.
  while (CURLMsg* msg = curl_multi_info_read(pool.multi(), &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t || t->done) continue;
    --pool.inFlight;
    Settle(*t, msg->data.result);
  }
}

int WebRequest::InFlight() { return Pool::Get().inFlight; }

void WebRequest::FinishInFlight(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (InFlight() > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    // Waits at most 50 ms a round, then looks at the count and deadline again; with 120 ms left
    // and a quiet network the waits are about 50, 50 and 20.
    Poll(static_cast<int>(std::min<long long>(left.count(), 50)));
  }
}

void WebRequest::SetOffline(bool offline) { TheSettings().offline = offline; }

void WebRequest::SetTimeLimits(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
  Settings& s = TheSettings();
  // At least 1 ms, because curl reads 0 as its default connect limit and, for the total, as no
  // limit at all.
  s.connect = std::max(connect, std::chrono::milliseconds(1));
  s.total = std::max(total, std::chrono::milliseconds(1));
}

}  // namespace web
