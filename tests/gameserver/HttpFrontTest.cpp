// The HTTP front every plain server sits behind: slow clients hold connections and never
// workers, requests have deadlines, connections are capped per address, and a full server
// refuses at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "servers/common/HttpServer.h"

namespace {

// A raw client connection, for what a library client would never send.
class Raw {
 public:
  // Binds the client's own end to `from` with port 0, so the system picks the port while the test
  // picks the address the server sees.
  explicit Raw(int port, const char* from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~Raw() { close(fd_); }
  bool connected() const { return connected_; }
  // MSG_NOSIGNAL makes a write to a closed connection return an error instead of killing the test
  // with SIGPIPE. A partial write counts as failure too.
  bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
  // What arrives until `needle` has (or the server closes, or `seconds` pass).
  std::string ReadUntil(const std::string& needle, int seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Searches everything received since the connection opened, so a needle that came with an
    // earlier read matches without waiting.
    while (received_.find(needle) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      // Waits in slices of 50 ms, so the deadline is checked even when nothing arrives.
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }
  // What has arrived so far, without waiting.
  const std::string& Available() {
    char buffer[4096];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) received_.append(buffer, static_cast<std::size_t>(n));
    return received_;
  }
  // True when the server closed the connection (within five seconds).
  bool ClosedByServer() {
    // No answer here contains this needle, so the read goes on until the server closes or the five
    // seconds are over.
    ReadUntil("\x01never");
    char c;
    // Zero means an orderly close; a connection that is still open with nothing to read gives -1.
    return recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string received_;
};

const std::string kHealth = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";

// Each test calls Start with its own settings, and the server then runs on thread_. The /hold
// route keeps a worker busy until Release, with held_ and released_ shared between the workers and
// the test under mutex_.
class HttpFrontTest : public ::testing::Test {
 protected:
  void Start(servers::HttpSettings settings) {
    std::string error;
    server_ = servers::HttpServer::Create(settings, &error);
    ASSERT_TRUE(server_) << error;
    server_->routes().Get("/health", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
    server_->routes().Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++held_;
      changed_.notify_all();
      // Waiting gives up the mutex, so other requests can enter and be counted. released_ is never
      // reset: once it is set, later requests to /hold pass straight through.
      changed_.wait(lock, [this] { return released_; });
      res.set_content("done", "text/plain");
    });
    server_->routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    // Answers with the size alone, so a test can tell that a large body arrived whole without
    // reading it back.
    server_->routes().Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::to_string(req.body.size()), "text/plain");
    });
    // Binding happens on the test's thread, so a failure is reported here and no thread is started
    // for it.
    ASSERT_TRUE(server_->Bind(&error)) << error;
    thread_ = std::thread([this] { server_->Run(); });
  }
  void TearDown() override {
    // Comes before Stop so that no handler is left waiting in /hold while the server shuts down
    // and the thread is joined.
    Release();
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool WaitForHeld(int n) {
    std::unique_lock lock(mutex_);
    // held_ counts arrivals and never goes down, so `n` is a total since the start of the test.
    // False means that five seconds passed first.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return held_ >= n; });
  }
  int Health() {
    httplib::Client client("127.0.0.1", server_->port());
    client.set_read_timeout(3, 0);
    auto r = client.Get("/health");
    // 0 stands for no answer at all, which no expected status equals.
    return r ? r->status : 0;
  }

  std::unique_ptr<servers::HttpServer> server_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool released_ = false;
};

TEST_F(HttpFrontTest, SlowClientsHoldConnectionsNotWorkers) {
  servers::HttpSettings settings;
  settings.threads = 2;
  Start(settings);
  // Far more than the workers, each stopped in the middle of its headers or of its body.
  std::vector<std::unique_ptr<Raw>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<Raw>(server_->port()));
    // Odd clients leave out the blank line that ends the headers; even ones announce 100 bytes of
    // body and send 4.
    slow.back()->Send(i % 2 ? "GET /health HTTP/1.1\r\nHost: x\r\n"
                            : "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nsome");
  }
  // The slow connections stay open until the test ends. If each took a worker, both workers would
  // be gone and these requests would time out with 0.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Health(), 200);
}

TEST_F(HttpFrontTest, ARequestThatDoesNotArriveInTimeIsRefused) {
  servers::HttpSettings settings;
  // Both limits lie far below the five seconds or so that the loop can go on sending (100 bytes,
  // 50 ms apart), so the server has to end the request first.
  settings.limits.headersMs = 300;
  settings.limits.requestMs = 600;
  Start(settings);
  struct Case {
    const char* what;
    std::string start;
  } cases[] = {{"headers a byte at a time", "GET /health HTTP/1.1\r\n"},
               {"a body a byte at a time", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n"}};
  for (const Case& c : cases) {
    Raw raw(server_->port());
    ASSERT_TRUE(raw.Send(c.start)) << c.what;
    // Never idle for long, yet never done: only a deadline for the whole request ends it.
    for (int i = 0; i < 100 && raw.Available().empty() && raw.Send("x"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Finds the status even when Available has already read it in the loop, as both add to the
    // same buffer.
    EXPECT_NE(raw.ReadUntil("408").find("HTTP/1.1 408"), std::string::npos) << c.what;
    EXPECT_TRUE(raw.ClosedByServer()) << c.what;
  }
}

TEST_F(HttpFrontTest, ConnectionsPerAddressAreCapped) {
  servers::HttpSettings settings;
  settings.limits.maxConnectionsPerAddress = 4;
  Start(settings);
  std::vector<std::unique_ptr<Raw>> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<Raw>(server_->port()));
  idle[0]->Send(kHealth);
  ASSERT_NE(idle[0]->ReadUntil("ok").find("200 OK"), std::string::npos) << "the first four are served";
  Raw fifth(server_->port());
  // The fifth has sent nothing, so the refusal answers the connection itself and not a request.
  EXPECT_NE(fifth.ReadUntil("\r\n\r\n").find("HTTP/1.1 503"), std::string::npos);
  EXPECT_TRUE(fifth.ClosedByServer());
  Raw elsewhere(server_->port(), "127.0.0.2");
  ASSERT_TRUE(elsewhere.connected());
  elsewhere.Send(kHealth);
  EXPECT_NE(elsewhere.ReadUntil("ok").find("200 OK"), std::string::npos) << "another address is not counted";
  // Destroying the Raw closes its socket, which leaves three of the four places taken.
  idle.pop_back();
  std::string got;
  // The server hears of the close at its own pace.
  for (int i = 0; i < 100; ++i) {
    // A refused connection is closed, so each try opens a new one; it goes at the end of the round
    // and does not pile up against the cap.
    Raw next(server_->port());
    next.Send(kHealth);
    got = next.ReadUntil("\r\n\r\n");
    if (got.find("200 OK") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(got.find("200 OK"), std::string::npos) << "a freed place is taken again";
}

TEST_F(HttpFrontTest, AFullServerRefusesAtOnce) {
  servers::HttpSettings settings;
  settings.threads = 1;
  // With one worker, the server has room for two requests: one being handled and one waiting.
  settings.limits.queuedRequests = 1;
  Start(settings);
  const std::string hold = "GET /hold HTTP/1.1\r\nHost: x\r\n\r\n";
  Raw working(server_->port()), waiting(server_->port()), refused(server_->port());
  working.Send(hold);
  // The first request must be on the worker before the second is sent, or the two could compete
  // for the single place in the queue.
  ASSERT_TRUE(WaitForHeld(1));
  waiting.Send(hold);
  // The queue holds one; the next finds it full while the only worker is still held.
  std::string answer;
  // The test cannot see when the second request is queued. Until it is, a health request may be
  // queued in its stead and get no answer while the worker is held, so each try reads for one
  // second at most and then goes again.
  for (int i = 0; i < 20 && answer.find("503") == std::string::npos; ++i) {
    Raw next(server_->port());
    next.Send(kHealth);
    answer = next.ReadUntil("\r\n\r\n", 1);
  }
  EXPECT_NE(answer.find("HTTP/1.1 503"), std::string::npos) << answer;
  // One call frees both: the worker finishes the first request, then the queued one finds
  // released_ already set.
  Release();
  EXPECT_NE(working.ReadUntil("done").find("200 OK"), std::string::npos);
  EXPECT_NE(waiting.ReadUntil("done").find("200 OK"), std::string::npos) << "the queued one is served";
  EXPECT_GE(server_->refusals().requestsRefusedBusy, 1u);
}

TEST_F(HttpFrontTest, RequestFramingAndKeepAlive) {
  Start({});
  struct Case {
    const char* what;
    std::string request, answer;
  } cases[] = {
      {"a chunked body", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "411"},
      {"a length that is no number", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n\r\n", "400"},
      {"two lengths that disagree", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "400"},
      {"a body past the limit", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n", "413"},
      {"headers past the limit", "GET /health HTTP/1.1\r\nX-Long: " + std::string(20000, 'a'), "431"},
      {"not HTTP", "HELLO\r\n\r\n", "400"},
  };
  for (const Case& c : cases) {
    Raw raw(server_->port());
    raw.Send(c.request);
    EXPECT_NE(raw.ReadUntil("\r\n\r\n").find("HTTP/1.1 " + c.answer), std::string::npos) << c.what;
  }
  Raw pipelined(server_->port());
  pipelined.Send(kHealth + kHealth);
  // The first body, "ok", runs straight into the second status line, so this one needle shows both
  // answers and their order.
  std::string both = pipelined.ReadUntil("okHTTP/1.1 200 OK");
  EXPECT_NE(both.find("okHTTP/1.1 200 OK"), std::string::npos) << "both answered, in order: " << both;

  // A client that waits for "continue" before its body gets it, and one answer after it.
  Raw patient(server_->port());
  patient.Send("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
  ASSERT_NE(patient.ReadUntil("\r\n\r\n").find("HTTP/1.1 100 Continue"), std::string::npos);
  patient.Send("hello");
  std::string rest = patient.ReadUntil("hello");
  EXPECT_NE(rest.find("200 OK"), std::string::npos) << rest;
  // `rest` still begins with the interim answer, where "100 Continue" starts at offset 9, after
  // "HTTP/1.1 ". Searching from 10 skips that one and would find a second.
  EXPECT_EQ(rest.find("100 Continue", 10), std::string::npos) << "said once: " << rest;
}

// An upload path takes bodies past the usual limit, up to its own; every other path keeps the
// usual one, whatever its query.
TEST_F(HttpFrontTest, UploadPathsHaveALimitOfTheirOwn) {
  servers::HttpSettings settings;
  settings.limits.largeBodyPaths = {"/upload"};
  settings.limits.largeBodyBytes = 200'000;
  Start(settings);
  const auto post = [&](const std::string& target, std::size_t bytes) {
    Raw raw(server_->port());
    raw.Send("POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n");
    // A body of 300,000 is announced but never sent, so its refusal has to come from
    // Content-Length alone.
    if (bytes <= 200'000) raw.Send(std::string(bytes, 'b'));
    // The size as text is what /upload answers. A refusal does not contain it, so that read ends
    // when the server closes or after five seconds.
    return raw.ReadUntil(bytes <= 200'000 ? std::to_string(bytes) : "\r\n\r\n");
  };
  EXPECT_NE(post("/upload?run=1", 150'000).find("200 OK"), std::string::npos);
  EXPECT_NE(post("/upload", 300'000).find("413"), std::string::npos);
  // The upload path stands in the query here, and in the next case it is just the beginning of a
  // longer path; neither earns the larger limit.
  EXPECT_NE(post("/echo?x=/upload", 150'000).find("413"), std::string::npos);
  EXPECT_NE(post("/uploads", 150'000).find("413"), std::string::npos);
}

}  // namespace
