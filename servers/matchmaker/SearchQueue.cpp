/*
 * Keeps searchers in one deque per priority, next to live_, which alone decides who is still
 * waiting. Remove touches only live_; PairAll and TakeWaitingSince discard outdated entries as
 * they meet them. Whoever they hand out leaves live_ at once.
 */
#include "servers/matchmaker/SearchQueue.h"

#include <optional>

namespace matchmaker {

bool SearchQueue::Add(std::uint64_t id, int priority, TimePoint since) {
  if (live_.size() >= capacity_ || live_.contains(id)) return false;
  // If id 7 leaves and returns, its old entry holds ticket 1 while live_ says 2, so Current
  // rejects the old one.
  std::uint64_t ticket = nextTicket_++;
  live_.emplace(id, ticket);
  buckets_[priority].push_back({id, ticket, since});
  return true;
}

bool SearchQueue::Remove(std::uint64_t id) { return live_.erase(id) > 0; }

bool SearchQueue::Current(const Entry& e) const {
  auto it = live_.find(e.id);
  return it != live_.end() && it->second == e.ticket;
}

void SearchQueue::PairAll(std::vector<Pair>& out) {
  std::optional<Entry> ahead;
  int aheadPriority = 0;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    std::deque<Entry>& bucket = it->second;
    while (!bucket.empty()) {
      Entry e = bucket.front();
      bucket.pop_front();
      if (!Current(e)) continue;
      // ahead survives the change of bucket: with A, B, C at priority 2 and D at 1, A pairs with B
      // and C with D.
      if (ahead) {
        out.push_back({ahead->id, e.id});
        Drop(ahead->id);
        Drop(e.id);
        ahead.reset();
      } else {
        ahead = e;
        aheadPriority = it->first;
      }
    }
    it = buckets_.erase(it);
  }
  // Its bucket was erased above, so this creates it again.
  if (ahead) buckets_[aheadPriority].push_front(*ahead);
}

void SearchQueue::TakeWaitingSince(TimePoint cutoff, std::vector<std::uint64_t>& out) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    std::deque<Entry>& bucket = it->second;
    // Each bucket is in arrival order, so the ones to take are at its front.
    while (!bucket.empty() && (!Current(bucket.front()) || bucket.front().since < cutoff)) {
      if (Current(bucket.front())) {
        out.push_back(bucket.front().id);
        Drop(bucket.front().id);
      }
      bucket.pop_front();
    }
    it = bucket.empty() ? buckets_.erase(it) : std::next(it);
  }
}

}  // namespace matchmaker
