// Once warmed up, building a frame's capes, trails and glows allocates nothing.
#include <gtest/gtest.h>


#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/GlowEffect.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/StripBuilder.h"
#include "platform/render/WeaponTrail.h"
#include "tests/support/CountingAllocator.h"

using test_support::allocations;
using test_support::counting;

TEST(DrawAllocation, CapesTrailsAndGlowsReuseTheirBuffers) {
  engine::Engine::Reset();
  auto& o = engine::GameObject::Create("Figure");
  auto& line = o.AddComponent<render::LineRenderer>();
  line.SetPositionCount(10);
  auto& tip = engine::GameObject::Create("Tip", &o.transform());
  tip.transform().SetLocalPosition({0, 1, 0});
  auto& trail = o.AddComponent<render::WeaponTrail>();
  trail.tip = &tip;
  trail.Activate();
  render::GlowEffect glows[3];
  glows[0].kind = render::GlowEffect::Kind::Shiny;
  glows[1].kind = render::GlowEffect::Kind::Gold;
  glows[2].kind = render::GlowEffect::Kind::Lightning;
  const engine::Vec2 blade[] = {{-0.02f, 0}, {0.02f, 0}, {0.03f, 0.8f}, {0, 1}, {-0.03f, 0.8f}};
  const int triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
  render::GlowMesh aura, light, strip;
  // Moves the figure, steps the engine and fills every mesh once. The strip is cleared once and
  // then takes both the line and the trail, just as the three glows share aura and light.
  auto frame = [&](int i) {
    const float t = static_cast<float>(i) / 60;
    for (int p = 0; p < 10; ++p) line.SetPosition(p, {0.1f * static_cast<float>(p % 3), -0.1f * static_cast<float>(p), 0});
    o.transform().SetPosition({t, 0, 0});
    engine::Engine::Step(1.f / 60);
    strip.Clear();
    render::BuildLineStrip(line, strip);
    trail.Build(t, strip);
    aura.Clear();
    light.Clear();
    for (const auto& g : glows) g.Build(blade, triangles, t, 0, aura, light);
  };
  // Two seconds of frames at 60 per second let the buffers grow to their working size before
  // anything is counted.
  for (int i = 0; i < 120; ++i) frame(i);
  allocations = 0;
  counting = true;
  long drawing = 0;
  for (int i = 120; i < 600; ++i) {
    // The difference between two readings covers just this round's building, and the rounds add up
    // in drawing.
    const long before = allocations;
    strip.Clear();
    render::BuildLineStrip(line, strip);
    trail.Build(static_cast<float>(i) / 60, strip);
    aura.Clear();
    light.Clear();
    for (const auto& g : glows) g.Build(blade, triangles, static_cast<float>(i) / 60, 0, aura, light);
    // The engine is not stepped in this loop, so the trail is sampled by hand to include that work
    // in the measure.
    trail.Sample();
    drawing += allocations - before;
  }
  // Counting stops before the check, so whatever the assertion or Reset allocates stays out of it.
  counting = false;
  EXPECT_EQ(drawing, 0);
  engine::Engine::Reset();
}
