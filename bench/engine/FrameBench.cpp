// Cost of the frame loop per active component with a trivial Update.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

class Counter : public engine::Component {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

void BM_FramePerComponent(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("C").AddComponent<Counter>();
  engine::Engine::Step(0.016f);
  for (auto _ : state) engine::Engine::Step(0.016f);
  // Reported per component: divide the frame by the components it walked.
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
}
BENCHMARK(BM_FramePerComponent)->Arg(1000)->Arg(10000);

}  // namespace
