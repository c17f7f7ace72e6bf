// Cost of the frame loop per active component with a trivial Update, measured against a bare loop
// of virtual calls over the same components; and the cost of reading world transforms the way a
// renderer does (three points per drawable) in trees that move every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

class Counter : public engine::Component {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

// Components that only hold state or are called by others (sprites, sources, labels) make up most
// of a scene; the frame loop should not pay for them.
class Passive : public engine::Component {
 public:
  int value = 0;
};

void ReportPerComponent(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FramePerComponent(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("C").AddComponent<Counter>();
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  ReportPerComponent(state, n);
  engine::Engine::Reset();
}
BENCHMARK(BM_FramePerComponent)->Arg(1000)->Arg(10000);

// A scene shaped like the fight's: each object has one component with an Update and `passive`
// without. Reported per updating component, to compare with BM_BareVirtualLoop of the same count.
void BM_FrameLoop(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  const int passive = static_cast<int>(state.range(1));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = engine::GameObject::Create("C");
    for (int k = 0; k < passive; ++k) o.AddComponent<Passive>();
    o.AddComponent<Counter>();
  }
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  ReportPerComponent(state, n);
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameLoop)->Args({0, 0})->Args({1000, 0})->Args({1000, 3})->Args({10000, 0})->Args({10000, 3});

// The floor: one virtual Update per updating component of the same scene through a plain array,
// nothing else.
void BM_BareVirtualLoop(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  const int passive = static_cast<int>(state.range(1));
  std::vector<engine::Component*> list;
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = engine::GameObject::Create("C");
    for (int k = 0; k < passive; ++k) o.AddComponent<Passive>();
    list.push_back(&o.AddComponent<Counter>());
  }
  engine::Engine::Step(0.016f);
  for (auto _ : state) {
    for (engine::Component* c : list) c->Update();
    benchmark::ClobberMemory();
  }
  ReportPerComponent(state, n);
  engine::Engine::Reset();
}
BENCHMARK(BM_BareVirtualLoop)->Args({1000, 0})->Args({1000, 3})->Args({10000, 0})->Args({10000, 3});

// `figures` roots, each moved every frame, with a chain of `depth` children below; every object
// of the chain is read as a renderer reads a drawable: three transformed points.
void BM_WorldTransformReads(benchmark::State& state) {
  engine::Engine::Reset();
  const int figures = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  std::vector<engine::Transform*> roots, drawn;
  for (int i = 0; i < figures; ++i) {
    engine::Transform* t = &engine::GameObject::Create("Figure").transform();
    roots.push_back(t);
    drawn.push_back(t);
    for (int d = 0; d < depth; ++d) {
      t = &engine::GameObject::Create("Part", t).transform();
      t->SetLocalPosition({0.5f, 0.25f, 0});
      t->SetLocalRotation(10);
      drawn.push_back(t);
    }
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (engine::Transform* r : roots) r->SetLocalPosition({x, 0, 0});
    for (const engine::Transform* t : drawn) {
      benchmark::DoNotOptimize(t->TransformPoint({0, 0, 0}));
      benchmark::DoNotOptimize(t->TransformPoint({1, 0, 0}));
      benchmark::DoNotOptimize(t->TransformPoint({0, 1, 0}));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(drawn.size()));
  engine::Engine::Reset();
}
BENCHMARK(BM_WorldTransformReads)->Args({40, 3})->Args({160, 3})->Unit(benchmark::kMicrosecond);

}  // namespace
