// Message bus throughput: posts plus their deliveries, on one core.
#include <benchmark/benchmark.h>

#include "game/core/ObserverCenter.h"
#include "platform/engine/Engine.h"

namespace {

class Sink : public engine::Component {
 public:
  // The handler is found by this string, so it must match the one given to AddObserver below.
  Sink() { RegisterHandler("OnInputReceived", &Sink::OnInputReceived); }
  void OnInputReceived(int side) { total += side; }
  long total = 0;
};

void BM_PostAndDeliver(benchmark::State& state) {
  engine::Engine::Reset();
  auto& sink = engine::GameObject::Create("Sink").AddComponent<Sink>();
  auto& bus = ObserverCenter::GetInstance();
  bus.AddObserver("OnInput", "OnInputReceived", sink.gameObject());
  // One frame before timing keeps first-frame work out of the measurement.
  engine::Engine::Step(0.016f);
  const int perFrame = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < perFrame; ++i) bus.PostMessage("OnInput", 1);
    bus.LateUpdate();  // one delivery pass
  }
  benchmark::DoNotOptimize(sink.total);
  // With a single observer each post means one delivery, so Arg(64) counts 64 items per pass.
  state.SetItemsProcessed(state.iterations() * perFrame);
  engine::Engine::Reset();
}
BENCHMARK(BM_PostAndDeliver)->Arg(1)->Arg(64);

}  // namespace
