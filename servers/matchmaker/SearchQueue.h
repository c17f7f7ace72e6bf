#pragma once
// The searchers waiting for an opponent, and the pairing of them: higher priority first (a
// priority counts how often the server sent that player back to wait again), and among equal
// priorities the longest waiting first; each searcher in that order is paired with the next.
// Not thread-safe: the matchmaker's loop owns it.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace matchmaker {

class SearchQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Pair {
    std::uint64_t first, second;  // `first` is the one ahead in the order
  };

  explicit SearchQueue(std::size_t capacity) : capacity_(capacity) {}

  // Queues a searcher; `since` must not run backwards between calls. False when the queue is
  // full or the searcher is already in it.
  bool Add(std::uint64_t id, int priority, TimePoint since);
  // Takes a searcher out (it left); false when it was not waiting.
  bool Remove(std::uint64_t id);
  bool Contains(std::uint64_t id) const { return live_.contains(id); }
  std::size_t size() const { return live_.size(); }

  // Pairs every searcher it can, appending to `out`; an odd one keeps its place.
  void PairAll(std::vector<Pair>& out);
  // Takes out every searcher waiting since before `cutoff`, appending them to `out`.
  void TakeWaitingSince(TimePoint cutoff, std::vector<std::uint64_t>& out);

 private:
  struct Entry {
    std::uint64_t id;
    std::uint64_t ticket;  // tells a current entry from a stale one of a searcher that left
    TimePoint since;
  };
  bool Current(const Entry& e) const;
  void Drop(std::uint64_t id) { live_.erase(id); }

  std::size_t capacity_;
  std::uint64_t nextTicket_ = 1;
  // Left searchers stay in their bucket until a pass reaches them: removal stays O(1).
  std::map<int, std::deque<Entry>, std::greater<int>> buckets_;
  std::unordered_map<std::uint64_t, std::uint64_t> live_;  // id → ticket
};

}  // namespace matchmaker
