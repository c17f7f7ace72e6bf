#pragma once
// HTTP requests as awaitable handles, for waiting routines:
//
//   web::WebRequest request = web::WebRequest::Get(url, {"Authorization: Bearer " + token});
//   co_await request;
//   if (!request.error().empty()) engine::Debug::LogWarning(request.error());
//   else Use(request.text());
//
// Every transfer runs on one shared connection pool, advanced without threads: the first IsDone
// of each frame pumps all of them (Poll), so a routine that waits on a request keeps every
// request moving. Transfers take http and https only, check certificates and host names, follow
// no redirects, and end at the connection and overall time limits below. A status outside
// 200-299 is a failure like any other, with the status in the error text. Destroying a request
// that has not finished abandons its transfer.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace web {

class WebRequest {
 public:
  // Header lines as sent, "Name: value". Values must hold no line breaks (the request refuses
  // them rather than send a broken header).
  using Headers = std::vector<std::string>;

  // Starts a GET whose answer is text.
  static WebRequest Get(std::string url, Headers headers = {});
  // Starts a GET whose answer must be a PNG or JPEG picture; anything else is a failure.
  static WebRequest GetPicture(std::string url, Headers headers = {});
  // Starts a POST of `body`, a form body (web::FormBody) unless a "Content-Type:" header says
  // otherwise.
  static WebRequest Post(std::string url, std::string body, Headers headers = {});

  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();

  // True once the request has ended, with an answer or an error. Awaitable: `co_await request`.
  bool IsDone() const;
  // Why the request failed ("HTTP 404", "Couldn't connect to server: ..."); empty on success
  // and while in flight.
  const std::string& error() const;
  // The answer's body (text, or the picture's bytes); empty on failure.
  const std::string& text() const;
  // The body of an answer whose status was outside 200-299 (a server's reason for a refusal);
  // empty otherwise.
  const std::string& refusal() const;
  // The HTTP status of the answer; 0 when none arrived.
  long status() const;

  // Advances every transfer and marks those that ended. Needs no call from the game; tests and
  // shutdown drive it directly. `waitMs` > 0 first waits up to that long for network activity.
  static void Poll(int waitMs = 0);
  // Transfers not yet ended.
  static int InFlight();
  // Lets the transfers in flight end, waiting up to `bound` in all: at quit, so that what the
  // game sent in its last moments (a score at game over) still reaches the server.
  static void FinishInFlight(std::chrono::milliseconds bound);
  // Offline mode (unit tests, runs that must not touch the network): every new request fails at
  // once with an "offline" error.
  static void SetOffline(bool offline);
  // The limits of every new transfer: to connect, and for the whole exchange.
  static void SetTimeLimits(std::chrono::milliseconds connect, std::chrono::milliseconds total);
  static constexpr std::chrono::milliseconds kConnectLimit{5000};
  static constexpr std::chrono::milliseconds kTotalLimit{20000};
  // Answers above this size are cut off as failures: no server answer of ours comes near it.
  static constexpr size_t kMaxBody = 8u << 20;

  struct Transfer;

 private:
  explicit WebRequest(std::unique_ptr<Transfer> transfer);
  static WebRequest Start(std::string url, std::string body, bool post, bool picture, Headers headers);
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace web
