// What the web requests cost the frame: the pump with nothing in flight and with requests
// waiting on a slow server, and one request's round trip on loopback.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/web/WebRequest.h"

namespace {

using web::WebRequest;

struct LocalServer {
  LocalServer() {
    server.set_tcp_nodelay(true);
    server.Get("/fast", [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      r.set_content("{}", "application/json");
    });
    // The port is bound before the thread starts, so Url gives the right address as soon as the
    // constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~LocalServer() {
    // Set before the stop: a /slow handler still looping would otherwise keep its worker busy and
    // the join would never return.
    released = true;
    server.stop();
    thread.join();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  httplib::Server server;
  std::atomic<bool> released{false};
  int port = 0;
  std::thread thread;
};

void BM_PumpIdle(benchmark::State& state) {
  for (auto _ : state) WebRequest::Poll();
}
BENCHMARK(BM_PumpIdle);

void BM_PumpWithRequestsWaiting(benchmark::State& state) {
  LocalServer server;
  // Declared after the server, so the requests are destroyed first, while it still runs.
  std::vector<WebRequest> waiting;
  for (int i = 0; i < state.range(0); ++i) waiting.push_back(WebRequest::Get(server.Url("/slow")));
  for (int i = 0; i < 50; ++i) WebRequest::Poll(2);  // connected and sent: now only waiting
  for (auto _ : state) WebRequest::Poll();
  server.released = true;
}
BENCHMARK(BM_PumpWithRequestsWaiting)->Arg(1)->Arg(8);

void BM_RoundTripOnLoopback(benchmark::State& state) {
  LocalServer server;
  for (auto _ : state) {
    // InFlight counts requests of the whole process; at zero this one has ended too, and its error
    // can be read.
    WebRequest request = WebRequest::Get(server.Url("/fast"));
    while (WebRequest::InFlight() > 0) WebRequest::Poll(1);
    if (!request.error().empty()) state.SkipWithError(request.error().c_str());
  }
}
BENCHMARK(BM_RoundTripOnLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace
