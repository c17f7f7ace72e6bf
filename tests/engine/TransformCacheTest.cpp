// World values are kept between changes: these are the ways a kept value could go stale.
#include <cmath>

#include "EngineFixture.h"

using namespace engine;

namespace {

// The world matrix as the chain of parents gives it now, with no help from anything kept.
struct Fresh {
  Vec3 origin, ex, ey;
  float rotation;
  Vec3 scale;
};

Fresh Compose(const Transform& t) {
  auto local = [](const Transform& x, Vec3 p) {
    const float r = x.localRotation() * mathf::kDeg2Rad;
    const Vec3 s = x.localScale();
    return Vec3{std::cos(r) * s.x * p.x - std::sin(r) * s.y * p.y + x.localPosition().x,
                std::sin(r) * s.x * p.x + std::cos(r) * s.y * p.y + x.localPosition().y, p.z + x.localPosition().z};
  };
  auto point = [&](Vec3 p) {
    for (const Transform* x = &t; x; x = x->parent()) p = local(*x, p);
    return p;
  };
  Fresh f{point({0, 0, 0}), point({1, 0, 0}), point({0, 1, 0}), 0, Vec3::one()};
  for (const Transform* x = &t; x; x = x->parent()) {
    f.rotation += x->localRotation();
    f.scale = {f.scale.x * x->localScale().x, f.scale.y * x->localScale().y, f.scale.z * x->localScale().z};
  }
  return f;
}

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// Every world value of `t` against the chain composed afresh.
void ExpectCurrent(const Transform& t) {
  const Fresh f = Compose(t);
  ExpectNear(t.position(), f.origin, "position");
  ExpectNear(t.TransformPoint({0, 0, 0}), f.origin, "origin");
  ExpectNear(t.TransformPoint({1, 0, 0}), f.ex, "x axis");
  ExpectNear(t.TransformPoint({0, 1, 0}), f.ey, "y axis");
  ExpectNear(t.InverseTransformPoint(f.ex), {1, 0, 0}, "inverse");
  EXPECT_NEAR(t.rotation(), f.rotation, 1e-4);
  ExpectNear(t.lossyScale(), f.scale, "scale");
}

struct Chain {
  Transform& root;
  Transform& mid;
  Transform& leaf;
};

Chain MakeChain() {
  Transform& root = GameObject::Create("Root").transform();
  Transform& mid = GameObject::Create("Mid", &root).transform();
  Transform& leaf = GameObject::Create("Leaf", &mid).transform();
  root.SetLocalPosition({1, 2, 0});
  mid.SetLocalPosition({3, 0, 1});
  mid.SetLocalRotation(30);
  mid.SetLocalScale({2, 1, 1});
  leaf.SetLocalPosition({0, 1, 0});
  return {root, mid, leaf};
}

}  // namespace

// Each change is made after the leaf (and sometimes only the leaf) was read, so a kept value that
// is not marked stale shows.
TEST_F(EngineTest, EveryChangeAboveAReadTransformReachesIt) {
  struct Case {
    const char* name;
    void (*change)(Chain&);
  };
  const Case cases[] = {
      {"root moved", [](Chain& c) { c.root.SetLocalPosition({-4, 1, 0}); }},
      {"root turned", [](Chain& c) { c.root.SetLocalRotation(-75); }},
      {"root scaled", [](Chain& c) { c.root.SetLocalScale({0.5f, 3, 1}); }},
      {"mid placed in the world", [](Chain& c) { c.mid.SetPosition({10, 10, 0}); }},
      {"mid turned in the world", [](Chain& c) { c.mid.SetRotation(200); }},
      {"leaf moved by Translate", [](Chain& c) { c.leaf.Translate({1, 1, 0}); }},
      {"root moved twice, read between", [](Chain& c) {
         c.root.SetLocalPosition({5, 5, 0});
         (void)c.mid.position();
         c.root.SetLocalPosition({6, 6, 0});
       }},
      {"mid read, then root moved", [](Chain& c) {
         (void)c.mid.TransformPoint({1, 1, 0});
         c.root.SetLocalRotation(45);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Reset();
    Chain c = MakeChain();
    ExpectCurrent(c.leaf);
    k.change(c);
    ExpectCurrent(c.leaf);
    ExpectCurrent(c.mid);
    ExpectCurrent(c.root);
  }
}

TEST_F(EngineTest, ReparentedTransformsFollowTheirNewParent) {
  Chain c = MakeChain();
  Transform& other = GameObject::Create("Other").transform();
  other.SetLocalPosition({-7, 0, 0});
  other.SetLocalRotation(90);
  ExpectCurrent(c.leaf);

  // Without keeping the world position: the leaf now hangs from the other root.
  c.mid.SetParent(&other);
  ExpectCurrent(c.leaf);
  other.SetLocalPosition({-8, 2, 0});  // the new parent moves after its new child was read
  ExpectCurrent(c.leaf);
  c.root.SetLocalPosition({50, 50, 0});  // the old parent no longer moves it
  ExpectCurrent(c.leaf);

  // Keeping the world position: nothing moves in the world, whatever was read before.
  const Vec3 before = c.leaf.position();
  c.leaf.SetParent(&c.root, true);
  ExpectNear(c.leaf.position(), before, "kept in place");
  ExpectCurrent(c.leaf);
  c.leaf.SetParent(nullptr, true);
  ExpectNear(c.leaf.position(), before, "kept in place as a root");
  ExpectCurrent(c.leaf);
  c.mid.SetLocalPosition({100, 0, 0});
  ExpectNear(c.leaf.position(), before, "a root ignores its old parent");
}

TEST_F(EngineTest, ChildrenTakenOutOfADestroyedParentKeepTheirPlace) {
  Chain c = MakeChain();
  Transform& kept = GameObject::Create("Kept", &c.mid).transform();
  kept.SetLocalPosition({1, 1, 0});
  const Vec3 world = kept.position();
  kept.SetParent(nullptr, true);
  Destroy(&c.root.gameObject());
  Frames(1);
  ExpectNear(kept.position(), world, "after the old parent is gone");
  ExpectCurrent(kept);
  Transform& fresh = GameObject::Create("Fresh", &kept).transform();
  fresh.SetLocalPosition({0, 2, 0});
  ExpectCurrent(fresh);
}
