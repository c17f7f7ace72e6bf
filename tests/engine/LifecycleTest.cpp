/*
 * Follows components and their objects from creation to destruction. Probe writes each lifecycle
 * call into the shared events list, which tests clear at the start and compare after stepping
 * frames, while its counters tell how often it was updated or pinged. Spawner adds a Probe in the
 * middle of a frame. The remaining tests cover handles to destroyed objects, destruction of whole
 * subtrees and messages sent by handler name.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Ref.h"

using namespace engine;

namespace {

std::vector<std::string> events;

class Probe : public Component {
 public:
  explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {
    // SendMessage finds the method under this name; the handler's int parameter is also what a
    // sent value is checked against.
    RegisterHandler("Ping", &Probe::Ping);
  }
  void Awake() override { events.push_back(tag_ + ".Awake"); }
  void OnEnable() override { events.push_back(tag_ + ".OnEnable"); }
  void Start() override { events.push_back(tag_ + ".Start"); }
  void Update() override {
    // Only the first call is logged, so the expected lists stay the same however many frames run;
    // the counter still counts every call.
    if (updates++ == 0) events.push_back(tag_ + ".Update");
  }
  void LateUpdate() override {
    if (lates++ == 0) events.push_back(tag_ + ".LateUpdate");
  }
  void OnDisable() override { events.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { events.push_back(tag_ + ".OnDestroy"); }
  void Ping(int v) { pings += v; }
  int updates = 0, lates = 0, pings = 0;

 private:
  std::string tag_;
};

// Creates a sibling probe while updating, which must wait for the next frame to start.
class Spawner : public Component {
 public:
  void Update() override {
    // The check limits it to one probe; otherwise each frame would add another.
    if (!spawned) spawned = &gameObject().AddComponent<Probe>("late");
  }
  Probe* spawned = nullptr;
};

}  // namespace

TEST_F(EngineTest, LifecycleRunsInEngineOrder) {
  events.clear();
  auto& go = GameObject::Create("A");
  go.AddComponent<Probe>();
  // On an active object Awake and OnEnable run inside AddComponent, before any frame; Start waits
  // for the next one.
  EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
  events.clear();
  Destroy(&go);
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectsWaitForActivationBeforeAwake) {
  events.clear();
  auto& parent = GameObject::Create("Parent");
  auto& child = GameObject::Create("Child", &parent.transform());
  // The parent is switched off before the probe is added. The child's own switch is untouched, yet
  // activeInHierarchy is false and Awake is held back.
  parent.SetActive(false);
  auto& probe = child.AddComponent<Probe>();
  Frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  Frames(1);
  EXPECT_EQ(events.front(), "p.Awake");
  EXPECT_EQ(probe.updates, 1);
  parent.SetActive(false);
  // OnDisable arrives within SetActive itself, with no frame in between.
  EXPECT_EQ(events.back(), "p.OnDisable");
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
  events.clear();
  auto& spawner = GameObject::Create("S").AddComponent<Spawner>();
  Frames(1);
  ASSERT_NE(spawner.spawned, nullptr);
  EXPECT_EQ(spawner.spawned->updates, 0);
  Frames(1);
  EXPECT_EQ(spawner.spawned->updates, 1);
}

TEST_F(EngineTest, RefToDestroyedObjectIsNoneAndMessagesAreSkipped) {
  auto& go = GameObject::Create("Target");
  auto& probe = go.AddComponent<Probe>();
  Ref<GameObject> ref(&go);
  Ref<Probe> probeRef(&probe);
  const Ref<GameObject> copy = ref;
  go.SendMessage("Ping", 2);
  EXPECT_EQ(probe.pings, 2);
  Destroy(ref);
  Frames(1);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(probeRef);
  // Both handles now read as none but still compare equal to each other, so the comparison does
  // not depend on the object being alive.
  EXPECT_TRUE(ref == copy) << "identity survives destruction";
  EXPECT_EQ(GameObject::Find("Target"), nullptr);
  // A new object may reuse the slot; the old handle must stay none.
  GameObject::Create("Target");
  // The name is taken again by a live object, which the old handle must not pick up.
  EXPECT_TRUE(ref == nullptr);
  EXPECT_NE(GameObject::Find("Target"), nullptr);
}

TEST_F(EngineTest, DestroyingAParentTakesItsChildren) {
  auto& parent = GameObject::Create("P");
  auto& child = GameObject::Create("C", &parent.transform());
  Ref<GameObject> childRef(&child);
  EXPECT_EQ(GameObject::Find("P/C"), childRef);
  Destroy(&parent);
  Frames(1);
  EXPECT_TRUE(childRef == nullptr);
  // A count of zero shows that the child was really removed, not merely detached from its parent.
  EXPECT_EQ(Engine::objectCount(), 0u);
}

TEST_F(EngineTest, MessageWithWrongValueTypeIsLoggedNotCalled) {
  auto& probe = GameObject::Create("T").AddComponent<Probe>();
  probe.gameObject().SendMessage("Ping", std::string("x"));
  EXPECT_EQ(probe.pings, 0);
  EXPECT_TRUE(Debug::Contains("wrong type"));
}
