/*
 * Counts answers and answering time per route and writes them, with the closed periods and added
 * sections, in the Prometheus text format. Count sorts each status into one of the classes of
 * ClassOf; Sum, Successes and Text read the same counters by that class index.
 */
#include "servers/gameserver/Metrics.h"

namespace gameserver {

// counters_ takes its size from routes_, which must therefore be declared first in the class.
Metrics::Metrics(std::vector<std::string> routes) : routes_(std::move(routes)), counters_(routes_.size()) {}

// The result indexes both the counters and kClassNames, so the three must change together. For
// example, 404 gives 4 and 503 gives 5, while a redirect such as 302 counts as class 0.
int Metrics::ClassOf(int status) {
  if (status < 400) return 0;
  if (status == 400) return 1;
  if (status == 401) return 2;
  if (status == 429) return 3;
  if (status < 500) return 4;
  return 5;
}

void Metrics::Count(std::size_t route, int status, double seconds) {
  if (route >= counters_.size()) return;
  counters_[route].answers[ClassOf(status)]++;
  // Kept as whole microseconds, so 0.0025 s adds 2500; Text divides by 1e6 to give seconds again.
  counters_[route].micros += static_cast<std::uint64_t>(seconds * 1e6);
}

Metrics::Totals Metrics::Sum() const {
  Totals t;
  for (const RouteCounters& r : counters_)
    for (int c = 0; c < kClasses; ++c) {
      const std::uint64_t n = r.answers[c].load();
      t.answers += n;
      // The last class is the server errors, class 0 the successes, and those between are client
      // errors.
      if (c == kClasses - 1) t.serverErrors += n;
      else if (c > 0) t.clientErrors += n;
    }
  return t;
}

std::uint64_t Metrics::Successes(std::size_t route) const {
  return route < counters_.size() ? counters_[route].answers[0].load() : 0;
}

std::string Metrics::Text() const {
  static const char* kClassNames[kClasses] = {"2xx", "400", "401", "429", "4xx", "5xx"};
  std::string out =
      "# HELP dravo_gameserver_requests_total Requests answered, by route and status.\n"
      "# TYPE dravo_gameserver_requests_total counter\n";
  for (std::size_t r = 0; r < routes_.size(); ++r)
    for (int c = 0; c < kClasses; ++c)
      out += "dravo_gameserver_requests_total{route=\"" + routes_[r] + "\",status=\"" + kClassNames[c] + "\"} " +
             std::to_string(counters_[r].answers[c].load()) + "\n";
  out +=
      "# HELP dravo_gameserver_request_seconds_total Time spent answering, by route.\n"
      "# TYPE dravo_gameserver_request_seconds_total counter\n";
  for (std::size_t r = 0; r < routes_.size(); ++r)
    out += "dravo_gameserver_request_seconds_total{route=\"" + routes_[r] + "\"} " +
           std::to_string(counters_[r].micros.load() / 1e6) + "\n";
  out +=
      "# HELP dravo_gameserver_resets_total Leaderboard periods this instance closed.\n"
      "# TYPE dravo_gameserver_resets_total counter\n"
      "dravo_gameserver_resets_total " +
      std::to_string(resets_.load()) + "\n";
  for (const auto& section : sections_) out += section();
  return out;
}

}  // namespace gameserver
