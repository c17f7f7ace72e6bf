/*
 * Checks when, in what order and to which objects the message bus delivers, by driving whole
 * engine frames. Most tests follow one path: make listeners, register them under a key, step once
 * so that they start, post, step again and compare what the listeners recorded. Posting only
 * queues; the step does the delivery. The later tests add posts from other threads, a lock held
 * across frames and an engine reset. The engine is reset around each test, so the bus and its
 * registrations never carry over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/core/ObserverCenter.h"
#include "game/core/ObserverRemover.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

class Listener : public Component {
 public:
  Listener() {
    RegisterHandler("OnInputReceived", &Listener::OnInputReceived);
    RegisterHandler("Other", &Listener::Other);
    RegisterHandler("Echo", &Listener::Echo);
  }
  void OnInputReceived(int side) { got.push_back(side); }
  // The added 1000 shows which handler ran, since all of them write to the same list: a post of 5
  // is recorded as 1005 here and as 5 by OnInputReceived.
  void Other(int v) { got.push_back(1000 + v); }
  // Posts while being delivered to: must neither deadlock nor be lost.
  void Echo(int v) {
    got.push_back(v);
    // The limit ends the chain: a first post of 1 leads to 2 and 3, and 3 posts nothing more.
    if (v < 3) ObserverCenter::GetInstance().PostMessage("Echo", v + 1);
  }
  std::vector<int> got;
};

class Bus : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Starts with an empty log, so tests that expect no lines see only their own.
    Debug::ClearLog();
    Debug::SetEcho(false);
  }
  void TearDown() override { Engine::Reset(); }
  static Listener& MakeListener(const char* name) { return GameObject::Create(name).AddComponent<Listener>(); }
  static ObserverCenter& bus() { return ObserverCenter::GetInstance(); }
};

}  // namespace

TEST_F(Bus, DeliversLateInTheFrameInPostingOrder) {
  Listener& a = MakeListener("A");
  bus().AddObserver("OnInput", "OnInputReceived", a.gameObject());
  bus().AddObserver("Two", "Other", a.gameObject());
  Engine::Step(0.016f);  // the bus and the listener start
  bus().PostMessage("OnInput", 1);
  bus().PostMessage("Two", 5);
  bus().PostMessage("OnInput", -1);
  EXPECT_TRUE(a.got.empty()) << "posting calls nothing at once";
  Engine::Step(0.016f);
  // Order holds across different keys too: the post to "Two" arrives between the two posts to
  // "OnInput".
  EXPECT_EQ(a.got, (std::vector<int>{1, 1005, -1}));
  EXPECT_EQ(bus().pendingCount(), 0u);
}

TEST_F(Bus, UnknownKeyDoesNothingAndLogsNothing) {
  bus().PostMessage("Nobody", 1);
  Engine::Step(0.016f);
  EXPECT_TRUE(Debug::Lines().empty());
  EXPECT_EQ(bus().pendingCount(), 0u);
}

TEST_F(Bus, ReRegistrationReplacesTheMethod) {
  Listener& a = MakeListener("A");
  bus().AddObserver("K", "OnInputReceived", a.gameObject());
  bus().AddObserver("K", "Other", a.gameObject());
  EXPECT_EQ(bus().observerCount("K"), 1u);
  // Registering the same object twice must not attach a second remover to it.
  EXPECT_EQ(a.gameObject().GetComponentsInChildren<ObserverRemover>().size(), 1u);
  bus().PostMessage("K", 7);
  Engine::Step(0.016f);
  EXPECT_EQ(a.got, (std::vector<int>{1007}));
}

TEST_F(Bus, DestroyedReceiverIsDroppedFromEveryKey) {
  Listener& a = MakeListener("A");
  Listener& b = MakeListener("B");
  bus().AddObserver("K1", "OnInputReceived", a.gameObject());
  bus().AddObserver("K2", "OnInputReceived", a.gameObject());
  bus().AddObserver("K1", "OnInputReceived", b.gameObject());
  Engine::Step(0.016f);
  // Queued before the Destroy, so the next step has to drop a's delivery while still bringing the
  // value to b.
  bus().PostMessage("K1", 1);  // queued for both; a dies before delivery
  Destroy(&a.gameObject());
  Engine::Step(0.016f);
  EXPECT_EQ(bus().observerCount("K1"), 1u);
  EXPECT_EQ(bus().observerCount("K2"), 0u);
  bus().PostMessage("K1", 2);
  bus().PostMessage("K2", 3);
  Engine::Step(0.016f);
  // The 1 proves that b's share of the earlier post survived the removal of a, the 2 that the key
  // still works afterwards.
  EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
  EXPECT_FALSE(Debug::Contains("null object"));
}

TEST_F(Bus, OnePostSharesOneDataObject) {
  // Each receiver notes where the data it was handed lives.
  struct Seen {
    // Addresses rather than values are compared, because copies of the data would look equal by
    // value.
    std::vector<const std::any*> at;
    std::vector<int> values;
  };
  Seen seen;
  for (const char* name : {"A", "B", "C"}) {
    auto& c = GameObject::Create(name).AddComponent<Component>();
    c.RegisterHandler("Note", [&seen](const std::any& v) {
      seen.at.push_back(&v);
      seen.values.push_back(std::any_cast<int>(v));
    });
    bus().AddObserver("K", "Note", c.gameObject());
  }
  Engine::Step(0.016f);
  bus().PostMessage("K", 4);
  bus().PostMessage("K", 5);
  // The queue counts one entry per receiver, not per post: 2 posts to 3 receivers make 6.
  EXPECT_EQ(bus().pendingCount(), 6u);
  Engine::Step(0.016f);
  // Fatal, since the lines below index six entries. The order also shows that a post reaches all
  // its receivers before the next one begins.
  ASSERT_EQ(seen.values, (std::vector<int>{4, 4, 4, 5, 5, 5}));
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(seen.at[i], seen.at[0]) << "one post, one data object";
    EXPECT_EQ(seen.at[3 + i], seen.at[3]);
  }
  // Both posts were made before the step and waited in the queue together, so a reused address
  // cannot make them look alike.
  EXPECT_NE(seen.at[0], seen.at[3]) << "two posts, two objects";
}

TEST_F(Bus, PostDuringDeliveryIsDeliveredInTheNextPass) {
  Listener& a = MakeListener("A");
  bus().AddObserver("Echo", "Echo", a.gameObject());
  Engine::Step(0.016f);
  bus().PostMessage("Echo", 1);
  Engine::Step(0.016f);
  // The 2 posted during this step is still waiting; each further step delivers one more value.
  EXPECT_EQ(a.got, (std::vector<int>{1}));
  Engine::Step(0.016f);
  Engine::Step(0.016f);
  EXPECT_EQ(a.got, (std::vector<int>{1, 2, 3}));
}

TEST_F(Bus, HeldLockSkipsDeliveryWithoutBlockingAndLosesNothing) {
  Listener& a = MakeListener("A");
  bus().AddObserver("OnInput", "OnInputReceived", a.gameObject());
  Engine::Step(0.016f);
  bus().PostMessage("OnInput", 1);

  // Two flags order the threads: holding tells the test that the lock is taken, release tells the
  // poster to go on.
  std::atomic<bool> holding = false, release = false;
  std::thread poster([&] {
    // The mutex is recursive, so the post below can be made by the thread that already owns it.
    std::lock_guard<std::recursive_mutex> hold(bus().lockObj());
    holding = true;
    while (!release) std::this_thread::yield();
    bus().PostMessage("OnInput", -1);  // posted from this thread while it holds the lock
  });
  while (!holding) std::this_thread::yield();
  // If a step waited for the lock, the test would hang here, because release is set only after the
  // loop.
  for (int i = 0; i < 3; ++i) Engine::Step(0.016f);  // returns: the frame never waits
  EXPECT_TRUE(a.got.empty());
  release = true;
  // Joining first makes sure that the second post is queued and the lock is free before the step
  // that must deliver both.
  poster.join();
  Engine::Step(0.016f);
  EXPECT_EQ(a.got, (std::vector<int>{1, -1}));
}

TEST_F(Bus, PostsFromManyThreadsAreAllDeliveredWhileTheFrameChangesObjects) {
  Listener& a = MakeListener("A");
  bus().AddObserver("OnInput", "OnInputReceived", a.gameObject());
  Engine::Step(0.016f);
  std::atomic<bool> stop = false;
  std::atomic<int> posted = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Bounded and paced, so the posts overlap the frames below without piling up a queue whose
    // delivery would take minutes on a slow (or sanitized) build.
    threads.emplace_back([&] {
      // The cap limits the four threads to 80000 posts together, even if the frames below take
      // long.
      for (int n = 0; !stop && n < 20000; ++n) {
        ObserverCenter::GetInstance().PostMessage("OnInput", 1);
        ++posted;
        std::this_thread::yield();
      }
    });
  }
  // Meanwhile the frame registers new keys and makes and destroys receivers: the posting threads
  // must see neither a registration table nor an object table in the middle of a change.
  for (int f = 0; f < 40; ++f) {
    for (int i = 0; i < 50; ++i) {
      Listener& temp = MakeListener("Temp");
      // f * 50 + i gives a different number each time, from 0 to 1999, so every pass adds a new
      // key instead of reusing one.
      bus().AddObserver("Temp" + std::to_string(f * 50 + i), "Other", temp.gameObject());
      bus().AddObserver("OnInput", "OnInputReceived", temp.gameObject());
      // Destroyed in the frame it was made in, while other threads may be posting to the "OnInput"
      // key it has just joined.
      Destroy(&temp.gameObject());
    }
    Engine::Step(0.016f);
  }
  // The order matters: stop the posters, join them so the count is final, then step once more to
  // empty the queue. Only then can the two totals be compared.
  stop = true;
  for (auto& t : threads) t.join();
  Engine::Step(0.016f);
  EXPECT_EQ(a.got.size(), static_cast<size_t>(posted.load()));
  EXPECT_GT(posted.load(), 0);
  // All 2000 temporary receivers are gone from the shared key and only a is left.
  EXPECT_EQ(bus().observerCount("OnInput"), 1u);
}

TEST_F(Bus, BusSurvivesSceneLoadsAndIsRecreatedAfterReset) {
  ObserverCenter* first = &bus();
  EXPECT_TRUE(first->gameObject().survivesSceneLoad());
  EXPECT_EQ(first->gameObject().name(), "ObserverCenter");
  Engine::Reset();
  // Has to be asked before bus() is used again, since that call creates a new one.
  EXPECT_EQ(ObserverCenter::Existing(), nullptr);
  // The next use makes a new bus on a new surviving object, and it delivers.
  ObserverCenter& again = bus();
  EXPECT_EQ(ObserverCenter::Existing(), &again);
  EXPECT_EQ(again.gameObject().name(), "ObserverCenter");
  EXPECT_TRUE(again.gameObject().survivesSceneLoad());
  // The old registrations went with the old bus, so a fresh listener has to be added before the
  // post.
  Listener& a = MakeListener("A");
  again.AddObserver("OnInput", "OnInputReceived", a.gameObject());
  Engine::Step(0.016f);
  again.PostMessage("OnInput", -1);
  Engine::Step(0.016f);
  EXPECT_EQ(a.got, std::vector<int>{-1});
}
