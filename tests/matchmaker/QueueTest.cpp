// The pairing order and the per-address limit, without the network.
#include <gtest/gtest.h>

#include "servers/matchmaker/AddressLimiter.h"
#include "servers/matchmaker/SearchQueue.h"

namespace {

using matchmaker::SearchQueue;
using namespace std::chrono_literals;

TEST(QueueTest, HigherPriorityFirstThenLongestWaitingEachWithTheNext) {
  struct Arrival {
    std::uint64_t id;
    int priority;
  };
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;  // in arrival order
    std::vector<std::uint64_t> left;  // ids removed before pairing
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    std::size_t waiting;
  };
  // In "priority jumps the line", 3 (priority 2) and 4 (priority 1) come first, then 1 and 2 by
  // arrival, giving the pairs 3-4 and 1-2. In "the latest low priority waits", 2 leads and takes
  // 1, who arrived before 3, so 3 is left.
  const Case cases[] = {
      {"two", {{1, 0}, {2, 0}}, {}, {{1, 2}}, 0},
      {"odd one keeps waiting", {{1, 0}, {2, 0}, {3, 0}}, {}, {{1, 2}}, 1},
      {"priority jumps the line", {{1, 0}, {2, 0}, {3, 2}, {4, 1}}, {}, {{3, 4}, {1, 2}}, 0},
      {"the latest low priority waits", {{1, 0}, {2, 1}, {3, 0}}, {}, {{2, 1}}, 1},
      {"those who left are skipped", {{1, 0}, {2, 0}, {3, 0}, {4, 5}}, {2, 4}, {{1, 3}}, 0},
      {"nobody", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SearchQueue queue(100);
    auto t = std::chrono::steady_clock::time_point{};
    // The clock moves on 1 ms with each arrival, so no two searchers tie on waiting time and the
    // expected order is unambiguous.
    for (const Arrival& a : c.arrivals) ASSERT_TRUE(queue.Add(a.id, a.priority, t += 1ms)) << c.name;
    for (std::uint64_t id : c.left) EXPECT_TRUE(queue.Remove(id)) << c.name;
    std::vector<SearchQueue::Pair> pairs;
    queue.PairAll(pairs);
    // Asserted, not just expected, because the loop below indexes both lists by the same i.
    ASSERT_EQ(pairs.size(), c.pairs.size()) << c.name;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].first, c.pairs[i].first) << c.name << " pair " << i;
      EXPECT_EQ(pairs[i].second, c.pairs[i].second) << c.name << " pair " << i;
    }
    EXPECT_EQ(queue.size(), c.waiting) << c.name;
  }
}

// Searcher 1 is alone at the first PairAll and must survive it. When 2 and 3 arrive, the second
// call has to pair 1 with 2 and leave 3.
TEST(QueueTest, TheOddOneKeepsItsPlaceAndIsPairedFirstNextTime) {
  SearchQueue queue(100);
  auto t = std::chrono::steady_clock::time_point{};
  queue.Add(1, 0, t += 1ms);
  std::vector<SearchQueue::Pair> pairs;
  queue.PairAll(pairs);
  EXPECT_TRUE(pairs.empty());
  queue.Add(2, 0, t += 1ms);
  queue.Add(3, 0, t += 1ms);
  queue.PairAll(pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, 1u);
  EXPECT_EQ(pairs[0].second, 2u);
  EXPECT_TRUE(queue.Contains(3));
}

TEST(QueueTest, CapacityAndRepeatsAreRefused) {
  SearchQueue queue(2);
  auto t = std::chrono::steady_clock::time_point{};
  EXPECT_TRUE(queue.Add(1, 0, t));
  // The id alone decides: a different priority does not make it a new searcher. The refused call
  // takes up no room either, since 2 still fits in a queue of two.
  EXPECT_FALSE(queue.Add(1, 3, t)) << "one searcher waits once";
  EXPECT_TRUE(queue.Add(2, 0, t));
  EXPECT_FALSE(queue.Add(3, 0, t)) << "full";
  EXPECT_TRUE(queue.Remove(1));
  EXPECT_FALSE(queue.Remove(1));
  // Removing 1 freed a place, so the same id 3 that was refused as one too many is now accepted.
  EXPECT_TRUE(queue.Add(3, 0, t));
}

TEST(QueueTest, OnlyThoseWaitingSinceBeforeTheCutoffAreTaken) {
  SearchQueue queue(100);
  auto t0 = std::chrono::steady_clock::time_point{};
  queue.Add(1, 0, t0 + 1s);
  queue.Add(2, 3, t0 + 2s);
  queue.Add(3, 0, t0 + 5s);
  // Searcher 1 is older than the cutoff, but having left it must not appear among those taken.
  queue.Remove(1);
  std::vector<std::uint64_t> taken;
  // With the cutoff at 4 s, 2 (waiting since 2 s) is taken despite its priority and 3 (since 5 s)
  // stays. Those taken also leave the queue, so its size drops to 1.
  queue.TakeWaitingSince(t0 + 4s, taken);
  EXPECT_EQ(taken, std::vector<std::uint64_t>{2});
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_TRUE(queue.Contains(3));
}

TEST(QueueTest, AddressLimiterAllowsABurstThenTheRate) {
  matchmaker::AddressLimiter limiter(10, 3);  // 10 a second, 3 at once
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow(7, 0)) << i;
  EXPECT_FALSE(limiter.Allow(7, 0));
  EXPECT_TRUE(limiter.Allow(8, 0)) << "another address has its own bucket";
  // At 10 a second an empty bucket has regained only half a connection after 50 ms. At 100 ms it
  // has a whole one, which the next call spends.
  EXPECT_FALSE(limiter.Allow(7, 50));
  EXPECT_TRUE(limiter.Allow(7, 100));
  // Address 8 used one of its 3 at time 0 and has it back at 100 ms, so forgetting it changes
  // nothing. Address 7 has just spent its only one and must be remembered.
  limiter.Prune(100);
  EXPECT_EQ(limiter.tracked(), 1u) << "8's bucket is full again, 7's is empty";
  limiter.Prune(10'000);
  EXPECT_EQ(limiter.tracked(), 0u);
}

}  // namespace
