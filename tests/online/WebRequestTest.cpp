// The web request facility against a local server: values arrive as they were sent, and every
// kind of failure ends the request with a reason and no answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "FakeGameServer.h"
#include "WebTestSupport.h"
#include "platform/web/UrlEncoding.h"
#include "platform/web/WebRequest.h"
#include "tests/support/TempDir.h"

namespace {

using web::WebRequest;

// True once the request has ended, in success or failure alike, so callers still look at error().
// False means that it was still open when the bound ran out.
bool Finish(WebRequest& request) {
  return web_test::RunUntil([&] { return request.IsDone(); });
}

TEST(WebRequest, QueryAndFormValuesArriveExactlyAsSent) {
  FakeGameServer server;
  // Each value holds characters that a query or a form could misread, such as spaces, &, =, %, +
  // and #, or ones that must pass unchanged. "A&B=C" sent raw would arrive as v=A and an extra
  // parameter B.
  const std::string values[] = {"two words", "3;w2a;hat1;br0;;skin0", "say \"hi\"", "{\"a\":[1,2]}",
                                "A&B=C", "100% sure+plus", "caf\xC3\xA9 /?#", "~._-"};
  for (const std::string& value : values) {
    WebRequest get = WebRequest::Get(server.url() + "/echo?v=" + web::PercentEncode(value) + "&n=1");
    // The key "k&=" shows that form keys are encoded as well as values.
    WebRequest post = WebRequest::Post(server.url() + "/form", web::FormBody({{"v", value}, {"k&=", "x"}}));
    ASSERT_TRUE(Finish(get) && Finish(post)) << value;
    EXPECT_EQ(get.error(), "") << value;
    EXPECT_EQ(post.error(), "") << value;
    EXPECT_EQ(get.status(), 200);
    const auto gets = server.RequestsTo("/echo");
    const auto posts = server.RequestsTo("/form");
    // Must hold before back() is used below, which is undefined on an empty list.
    ASSERT_FALSE(gets.empty() || posts.empty());
    // The server keeps the requests of the earlier values too, so the last one is the one just
    // sent.
    EXPECT_EQ(gets.back().Param("v"), value);
    EXPECT_EQ(gets.back().Param("n"), "1") << "the value did not spill into the next parameter";
    EXPECT_EQ(gets.back().params.size(), 2u) << value;
    EXPECT_EQ(posts.back().Param("v"), value);
    EXPECT_EQ(posts.back().Param("k&="), "x");
  }
}

TEST(WebRequest, AnswersAndPicturesArriveWithTheirHeadersSent) {
  FakeGameServer server;
  server.Answer("/text", {200, "{\"ok\":true}"});
  // Only the eight signature bytes of a PNG and four dots. It is accepted as a picture, so the
  // check looks at how the data begins and does not decode it.
  const std::string png("\x89PNG\r\n\x1a\n....", 12);
  server.Answer("/logo.png", {200, png, "image/png"});
  WebRequest text = WebRequest::Get(server.url() + "/text", {"Authorization: Bearer abc"});
  WebRequest picture = WebRequest::GetPicture(server.url() + "/logo.png");
  ASSERT_TRUE(Finish(text) && Finish(picture));
  EXPECT_EQ(text.error(), "");
  EXPECT_EQ(text.text(), "{\"ok\":true}");
  EXPECT_EQ(picture.error(), "");
  EXPECT_EQ(picture.text(), png);
  EXPECT_EQ(server.RequestsTo("/text").at(0).authorization, "Bearer abc");
}

TEST(WebRequest, EveryFailureEndsWithItsReasonAndNoAnswer) {
  FakeGameServer server;
  server.Answer("/missing", {404, "not here"});
  server.Answer("/broken", {500, "{\"oops\":1}"});
  server.Answer("/notapicture", {200, "<html></html>", "text/html"});
  // The last field holds the answer back until Release, so this request can end only by its time
  // limit.
  server.Answer("/slow", {200, "late", "text/plain", true});
  // Short enough for the held answer to time out soon, long enough that the others answer on a
  // busy machine (a sanitized build beside other test programs).
  WebRequest::SetTimeLimits(std::chrono::seconds(2), std::chrono::seconds(2));
  struct Case {
    const char* name;
    WebRequest request;
    const char* reason;
  };
  // The requests start while the array is being built and run side by side, so the whole table
  // waits for the slow one just once.
  Case cases[] = {
      {"404", WebRequest::Get(server.url() + "/missing"), "HTTP 404"},
      {"500", WebRequest::Post(server.url() + "/broken", "a=1"), "HTTP 500"},
      {"down", WebRequest::Get(FakeGameServer::ClosedUrl() + "/x"), "connect"},
      {"slow", WebRequest::Get(server.url() + "/slow"), "Timeout"},
      {"not a picture", WebRequest::GetPicture(server.url() + "/notapicture"), "not a PNG or JPEG"},
      {"other scheme", WebRequest::Get("file:///etc/passwd"), "Unsupported protocol"},
      {"header with a line break", WebRequest::Get(server.url() + "/x", {"X: a\r\nEvil: b"}), "line break"},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(Finish(c.request)) << c.name;
    EXPECT_NE(c.request.error().find(c.reason), std::string::npos) << c.name << ": " << c.request.error();
    // The 404 and 500 answers do have bodies, which must not be handed out as if they were the
    // answer.
    EXPECT_EQ(c.request.text(), "") << c.name;
  }
  EXPECT_EQ(server.RequestsTo("/x").size(), 0u) << "a header that would break the request is never sent";
  server.Release();
  // The limits are shared by all requests, so the usual ones return before any other test runs.
  WebRequest::SetTimeLimits(WebRequest::kConnectLimit, WebRequest::kTotalLimit);

  WebRequest::SetOffline(true);
  WebRequest offline = WebRequest::Get(server.url() + "/text");
  // Asked without a frame or poll in between, so the request must have been finished on creation.
  EXPECT_TRUE(offline.IsDone()) << "offline requests end at once";
  EXPECT_NE(offline.error().find("offline"), std::string::npos);
  WebRequest::SetOffline(false);
}

TEST(WebRequest, AnAbandonedRequestLeavesNothingInFlight) {
  FakeGameServer server;
  server.Answer("/slow", {200, "late", "text/plain", true});
  {
    WebRequest request = WebRequest::Get(server.url() + "/slow");
    // Gets the request moving, so that the count of 1 below shows there is something to abandon.
    WebRequest::Poll(10);
    EXPECT_EQ(WebRequest::InFlight(), 1);
  }
  // Leaving the block destroyed the request, and the count must drop with no further poll.
  EXPECT_EQ(WebRequest::InFlight(), 0);
  server.Release();
}

TEST(WebRequest, HttpsRefusesAServerWhoseCertificateCannotBeVerified) {
  const test_support::TempDir tmp("dravo-web-tls");
  const std::string cert = (tmp / "cert.pem").string(), key = (tmp / "key.pem").string();
  // The certificate is signed with its own key, so no authority known to the client vouches for
  // it.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                           " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl makes the throw-away certificate";
  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.set_keep_alive_max_count(1);
  server.Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("secret", "text/plain"); });
  // Bound before the thread starts, so the port number is already known when the request is made.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  WebRequest request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/x");
  // Kept for later instead of asserted here: an assertion returning early would destroy a thread
  // not yet joined, which ends the whole program.
  const bool ended = Finish(request);
  server.stop();
  thread.join();
  ASSERT_TRUE(ended);
  EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();
  EXPECT_EQ(request.text(), "");
}

}  // namespace
