/*
 * Add queues an item, and Run takes items from the front and hands each path to the loader of its
 * kind until the queue is empty or the time is spent. Queue, counters, loaders and frame budget
 * live in one static state without a lock, so calls must not overlap between threads.
 */
#include "platform/engine/Preload.h"

#include <algorithm>
#include <chrono>
#include <deque>

namespace engine {
namespace {

struct Item {
  Preload::Kind kind;
  std::string path;
  bool operator==(const Item&) const = default;
};

// listed counts finished items too, so listed equals loaded plus waiting between loads.
struct State {
  std::deque<Item> waiting;
  size_t listed = 0, loaded = 0;  // since the list was last empty
  Preload::Loader loaders[2];
  double frameBudget = Preload::kWhole;
};

State& S() {
  static State state;
  return state;
}

Preload::Loader& LoaderOf(Preload::Kind kind) { return S().loaders[kind == Preload::Kind::Picture ? 0 : 1]; }

}  // namespace

void Preload::Add(Kind kind, std::string path) {
  State& s = S();
  Item item{kind, std::move(path)};
  // Only waiting items are compared, so a path that has already been loaded can be queued again.
  if (std::find(s.waiting.begin(), s.waiting.end(), item) != s.waiting.end()) return;
  s.waiting.push_back(std::move(item));
  ++s.listed;
}

void Preload::SetLoader(Kind kind, Loader loader) { LoaderOf(kind) = std::move(loader); }
bool Preload::HasLoader(Kind kind) { return static_cast<bool>(LoaderOf(kind)); }

bool Preload::Run(double budgetSeconds) {
  State& s = S();
  if (s.waiting.empty()) return true;  // the common frame: no clock read
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (!s.waiting.empty()) {
    // Taken off the queue before loading, because the loader may call Add and change the deque.
    const Item item = std::move(s.waiting.front());
    s.waiting.pop_front();
    // Copied: a loader may list more or replace itself.
    if (Loader load = LoaderOf(item.kind)) load(item.path);
    // Counted even without a loader, or progress would never reach the end.
    ++s.loaded;
    // Checked after the load, so a budget of 0 still loads one item and an infinite one never
    // stops the loop.
    if (std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) break;
  }
  // The counters stay for progress(): 3 loaded of 4 reads 0.75, and listing one more drops it to
  // 0.6.
  if (!s.waiting.empty()) return false;
  s.listed = s.loaded = 0;
  return true;
}

float Preload::progress() {
  const State& s = S();
  return s.listed == 0 ? 1.0f : static_cast<float>(s.loaded) / static_cast<float>(s.listed);
}

size_t Preload::waiting() { return S().waiting.size(); }

double Preload::frameBudget() { return S().frameBudget; }
// Zero, negative and NaN budgets all fail the comparison and mean no limit.
void Preload::SetFrameBudget(double seconds) { S().frameBudget = seconds > 0 ? seconds : kWhole; }

void Preload::Reset() {
  State& s = S();
  s.waiting.clear();
  s.listed = s.loaded = 0;
  s.frameBudget = kWhole;
}

}  // namespace engine
