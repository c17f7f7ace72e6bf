// What a dressed fighter adds to a frame: the Dresser's trail tracking, the cape's chain and the
// trails' sampling (one engine step of a figure that only stands and swings), and building the
// cape strip, both trails and a glow for drawing.
#include <benchmark/benchmark.h>

#include "game/appearance/DressedFigure.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/GlowEffect.h"
#include "platform/render/StripBuilder.h"
#include "platform/render/WeaponTrail.h"

namespace {

struct Scene {
  Dresser* dresser = nullptr;
  explicit Scene(bool dressed) {
    engine::Engine::Reset();
    engine::Debug::SetEcho(false);
    engine::Resources::SetRoot(DRAVO_ASSETS_DIR);
    SetupManager::ResetState();
    SetupManager::LoadConfiguration(*engine::Resources::LoadText("Data/Config"));
    auto& figure = engine::GameObject::Create("Figure");
    auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
    anim.Load("Skeletons/Fighter");
    if (!dressed) {
      anim.Play(0, "DaggerAttack0_1", true);
      return;
    }
    dresser = &DressedFigure::Build(figure, anim, true);
    engine::Engine::Step(1.f / 60);
    dresser->DressWithJSON("6;dagger4;hat2;bracelet1;cape12;skin3");
    dresser->SetUpTrails(*SetupManager::items.at("dagger4"));
    anim.Play(0, "DaggerAttack0_1", true);
  }
  ~Scene() {
    engine::Engine::Reset();
    SetupManager::ResetState();
  }
};

void BM_FigureFrame(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  for (auto _ : state) engine::Engine::Step(1.f / 60);
  state.SetLabel(state.range(0) ? "dressed: cape, two trails, glow" : "bare skeleton");
}
BENCHMARK(BM_FigureFrame)->Arg(0)->Arg(1);

// Part 0 builds the cape, 1 the trails, 2 the glow of two pieces, 3 all of them.
void BM_BuildEffects(benchmark::State& state) {
  const int part = static_cast<int>(state.range(0));
  Scene scene(true);
  for (int i = 0; i < 30; ++i) engine::Engine::Step(1.f / 60);
  const auto* line = scene.dresser->cloak->lineRenderer.get();
  const auto* trail = scene.dresser->weaponTrail->GetComponent<render::WeaponTrail>();
  const auto* trail2 = scene.dresser->weaponTrail2->GetComponent<render::WeaponTrail>();
  const render::GlowEffect& glow = *scene.dresser->weaponEffectAssigner->lightningEffect;
  const engine::Vec2 blade[] = {{-0.02f, 0}, {0.02f, 0}, {0.03f, 0.2f}, {0, 0.3f}, {-0.03f, 0.2f}};
  const int triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
  render::GlowMesh mesh, aura, light;
  float t = 0;
  for (auto _ : state) {
    mesh.Clear();
    aura.Clear();
    light.Clear();
    if (part == 0 || part == 3) render::BuildLineStrip(*line, mesh);
    if (part == 1 || part == 3) {
      trail->Build(engine::Time::time(), mesh);
      trail2->Build(engine::Time::time(), mesh);
    }
    if (part >= 2)
      for (int piece = 0; piece < 2; ++piece) glow.Build(blade, triangles, t += 0.016f, piece, aura, light);
    benchmark::DoNotOptimize(mesh.positions.data());
    benchmark::DoNotOptimize(light.positions.data());
  }
}
BENCHMARK(BM_BuildEffects)->DenseRange(0, 3);

}  // namespace
