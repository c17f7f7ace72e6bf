// Browsers may read a server's answers only for the origins it was told to allow.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "servers/common/Cors.h"

namespace {

// Runs a real HTTP server on a loopback port for each fixture test and checks the cross-origin
// headers of its answers. SetUp registers a route and the allowed origins, binds, then listens on
// a thread that TearDown stops and joins. Send plays the browser, as a plain GET or a preflight.
// The last test needs no server and checks how a configured list is split.
constexpr const char* kPage = "http://127.0.0.1:8000";

class CorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    servers::AllowOrigins(server_, {kPage, "https://play.example.net"});
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends as soon as the listening loop runs; the deadline turns a server that never starts into
    // a failed assertion instead of a hang.
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(server_.is_running());
  }
  void TearDown() override {
    server_.stop();
    // TearDown also runs after a failed assertion in SetUp, when the thread may never have been
    // started, and joining such a thread throws.
    if (thread_.joinable()) thread_.join();
  }
  httplib::Result Send(const std::string& method, const std::string& origin) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    // An empty origin means no Origin header at all, as from a client that is no browser.
    if (!origin.empty()) headers.emplace("Origin", origin);
    if (method == "OPTIONS") {
      headers.emplace("Access-Control-Request-Method", "GET");
      headers.emplace("Access-Control-Request-Headers", "authorization");
      return client.Options("/health", headers);
    }
    return client.Get("/health", headers);
  }
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(CorsTest, AnswersOnlyTheListedOrigins) {
  struct Case {
    const char* method;
    std::string origin;
    int status;
    std::string allowOrigin;
  } cases[] = {
      {"OPTIONS", kPage, 204, kPage},
      {"GET", kPage, 200, kPage},
      {"GET", "https://play.example.net", 200, "https://play.example.net"},
      {"GET", "http://evil.example", 200, ""},
      {"GET", "", 200, ""},
      // A listed origin's prefix is another origin.
      {"GET", "http://127.0.0.1:80", 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " from '" + c.origin + "'");
    auto res = Send(c.method, c.origin);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    // A missing header reads as "", so the unlisted origins must get their 200 without the header;
    // withholding the answer is the browser's part.
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.allowOrigin);
  }
}

TEST_F(CorsTest, PreflightAllowsTheGamesHeaders) {
  auto res = Send("OPTIONS", kPage);
  ASSERT_TRUE(res);
  EXPECT_NE(res->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  EXPECT_NE(res->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  auto refused = Send("OPTIONS", "http://evil.example");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Headers"), "");
}

TEST(CorsOrigins, SplitsTheList) {
  // The commas make four pieces, one a lone space and one empty; the two left over lose their
  // outer spaces.
  EXPECT_EQ(servers::SplitOrigins(" http://a:1, ,https://b ,"), (std::vector<std::string>{"http://a:1", "https://b"}));
  EXPECT_TRUE(servers::SplitOrigins("").empty());
}

}  // namespace
