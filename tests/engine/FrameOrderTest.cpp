// The frame calls Update and LateUpdate only on components whose class defines them, in creation
// order, however components are switched on and off on the way.
#include <functional>
#include <string>

#include "EngineFixture.h"

using namespace engine;

namespace {

// Each component adds its letter when called, so the strings record both who ran and in what
// order.
std::string updates, lates;

class Recorder : public Component {
 public:
  explicit Recorder(char name) : name_(name) {}
  void Update() override {
    // The letter is written before the hook runs, so a component that switches itself off still
    // shows up in that frame.
    updates += name_;
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { lates += name_; }
  std::function<void()> onUpdate;

 private:
  char name_;
};

// Inherits both calls from its base.
class Inheriting : public Recorder {
 public:
  Inheriting() : Recorder('I') {}
};

class LateOnly : public Component {
 public:
  void LateUpdate() override { lates += 'L'; }
};

// Its Update cannot be named from outside the class; it must still be called.
class Hidden : public Component {
 private:
  void Update() override { updates += 'H'; }
};

// Members are public because the case lambdas reach them through a FrameOrderTest reference, which
// protected access would not allow from the derived test class.
class FrameOrderTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    for (char n : std::string("ABCD")) r[n - 'A'] = &GameObject::Create(std::string(1, n)).AddComponent<Recorder>(n);
    // One frame passes before anything is measured, so the first recorded frame is not also the
    // one in which the components start.
    Frames(1);
    updates.clear();
    lates.clear();
  }
  // What one frame updates.
  static std::string Frame() {
    updates.clear();
    lates.clear();
    Frames(1);
    return updates;
  }
  Recorder& A() { return *r[0]; }
  Recorder& B() { return *r[1]; }
  Recorder& C() { return *r[2]; }
  Recorder& D() { return *r[3]; }
  // Borrowed pointers into the current world; they go stale on Engine::Reset and are refilled by
  // SetUp.
  Recorder* r[4] = {};
};

}  // namespace

TEST_F(FrameOrderTest, SwitchingComponentsKeepsCreationOrder) {
  struct Case {
    const char* name;
    std::function<void(FrameOrderTest&)> arrange;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"switched off and on again between frames", [](FrameOrderTest& t) {
         // C is off as the frame begins and comes back during A's Update, before its turn, so it
         // runs third instead of moving to the end.
         t.C().SetEnabled(false);
         t.A().onUpdate = [&t] { t.C().SetEnabled(true); t.A().onUpdate = nullptr; };
       }, "ABCD", "ABCD"},
      {"switched off by an earlier call", [](FrameOrderTest& t) { t.A().onUpdate = [&t] { t.C().SetEnabled(false); }; },
       "ABD", "ABD"},
      {"switched on by an earlier call", [](FrameOrderTest& t) {
         t.C().SetEnabled(false);
         t.A().onUpdate = [&t] { t.C().SetEnabled(true); };
       }, "ABCD", "ABCD"},
      {"switched on by a later call", [](FrameOrderTest& t) {
         // B's turn has passed when D switches it on, so the first frame gives ACD; in the next it
         // is second again, not last.
         t.B().SetEnabled(false);
         t.D().onUpdate = [&t] { t.B().SetEnabled(true); };
       }, "ACD", "ABCD"},
      {"switching itself off", [](FrameOrderTest& t) { t.B().onUpdate = [&t] { t.B().SetEnabled(false); }; }, "ABCD",
       "ACD"},
      {"destroyed by an earlier call: runs out its frame", [](FrameOrderTest& t) {
         t.A().onUpdate = [&t] { Destroy(&t.C()); t.A().onUpdate = nullptr; };
       }, "ABCD", "ABD"},
      {"its object switched off by an earlier call, on by a later one", [](FrameOrderTest& t) {
         t.A().onUpdate = [&t] { t.B().gameObject().SetActive(false); };
         // Clearing A's hook keeps the second frame from switching B off again.
         t.D().onUpdate = [&t] { t.B().gameObject().SetActive(true); t.A().onUpdate = nullptr; };
       }, "ACD", "ABCD"},
      {"a parent switched off and on", [](FrameOrderTest& t) {
         GameObject& parent = GameObject::Create("Parent");
         // C itself stays enabled; it is silenced only through its inactive parent, and takes its
         // old place once D reactivates that parent.
         t.C().transform().SetParent(&parent.transform());
         parent.SetActive(false);
         t.D().onUpdate = [&parent] { parent.SetActive(true); };
       }, "ABD", "ABCD"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every case needs four fresh recorders without hooks, so the world left by the fixture or the
    // previous case is torn down first.
    TearDown();
    SetUp();
    k.arrange(*this);
    EXPECT_EQ(Frame(), k.first);
    EXPECT_EQ(Frame(), k.second);
    // Both strings hold the second frame only, as Frame clears them first. The first frame is not
    // compared because a component may be switched between the two passes.
    EXPECT_EQ(lates, updates) << "a frame without changes calls LateUpdate in the same order";
  }
}

TEST_F(FrameOrderTest, CallsInheritedOrHiddenOnesAndOnlyThePassesAClassDefines) {
  GameObject::Create("I").AddComponent<Inheriting>();
  GameObject::Create("L").AddComponent<LateOnly>();
  GameObject::Create("H").AddComponent<Hidden>();
  Frames(1);  // their Start
  updates.clear();
  lates.clear();
  Frames(1);
  // Creation order is I, L, H. L defines no Update and H no LateUpdate, so each is absent from one
  // string.
  EXPECT_EQ(updates, "ABCDIH");
  EXPECT_EQ(lates, "ABCDIL");
}
