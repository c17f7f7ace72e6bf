#include "platform/backend/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/backend/sdl/DrawOrder.h"
#include "platform/backend/sdl/Painter.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlowEffect.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StripBuilder.h"
#include "platform/render/WeaponTrail.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace backend::sdl {
namespace {

void Clear(SDL_Renderer* renderer, engine::Color c) {
  auto u8 = [](float v) { return static_cast<Uint8>(engine::mathf::Clamp01(v) * 255.0f + 0.5f); };
  // The frame is opaque whatever the camera's alpha says.
  SDL_SetRenderDrawColor(renderer, u8(c.r), u8(c.g), u8(c.b), 255);
  SDL_RenderClear(renderer);
}

engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      textures_(renderer),
      interface_(renderer, textures_),
      painter_(std::make_unique<Painter>(renderer)),
      mesh_(std::make_unique<render::GlowMesh>()),
      light_(std::make_unique<render::GlowMesh>()) {}

SceneRenderer::~SceneRenderer() = default;

PixelMap SceneRenderer::CameraMap(const render::Camera& camera, int width, int height) {
  // The same mapping as Camera::WorldToScreenPoint, with y turned to run down.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float ppu = h / (2 * camera.ViewSize(w, h));
  const engine::Vec3 centre = camera.ViewCentre(w, h);
  return PixelMap::FlipY(ppu, static_cast<float>(width) / 2 - centre.x * ppu, static_cast<float>(height) / 2 + centre.y * ppu);
}

PixelMap SceneRenderer::ObjectMap(const engine::Transform& t) {
  // The transform is affine, so three points pin it down.
  const engine::Vec2 o = t.TransformPoint({0, 0, 0}).xy();
  const engine::Vec2 ex = t.TransformPoint({1, 0, 0}).xy() - o;
  const engine::Vec2 ey = t.TransformPoint({0, 1, 0}).xy() - o;
  return {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

void SceneRenderer::Draw(int width, int height) {
  const render::Camera* camera = render::Camera::main();
  Clear(renderer_, camera ? camera->backgroundColor : engine::Color::black());
  if (width <= 0 || height <= 0) return;
  Painter& painter = *painter_;
  if (camera && camera->orthographicSize > 0) {
    const PixelMap view = CameraMap(*camera, width, height);
    CollectDrawables(drawables_);
    for (const Drawable& d : drawables_) {
      if (d.sprite) {
        DrawSprite(painter, *d.sprite, view);
      } else if (d.skeleton) {
        DrawSkeleton(painter, *d.skeleton, view);
      } else if (d.line) {
        mesh_->Clear();
        if (render::BuildLineStrip(*d.line, *mesh_)) painter.Mesh(*mesh_, view, d.line->blend);
      } else if (d.trail) {
        mesh_->Clear();
        if (d.trail->Build(engine::Time::time(), *mesh_)) painter.Mesh(*mesh_, view, d.trail->blend);
      }
    }
  }
  interface_.Draw(painter, width, height);
  painter.Flush();
}

void SceneRenderer::DrawSprite(Painter& painter, const render::SpriteRenderer& sprite, const PixelMap& view) {
  const TextureCache::Texture* texture = textures_.Get(sprite.sprite);
  if (!texture) return;
  const PixelMap map = view.After(ObjectMap(sprite.transform()));
  const float hw = static_cast<float>(texture->width) / kPixelsPerUnit / 2;
  const float hh = static_cast<float>(texture->height) / kPixelsPerUnit / 2;
  painter.Quad(texture->texture, {map.Apply({-hw, hh}), map.Apply({hw, hh}), map.Apply({hw, -hh}), map.Apply({-hw, -hh})},
               sprite.color, sprite.flipX);
}

void SceneRenderer::DrawSkeleton(Painter& painter, const skeleton::SkeletonAnimation& anim, const PixelMap& view) {
  const skeleton::Skeleton* posed = anim.Pose();
  posed->BuildDrawList(list_);
  const PixelMap map = view.After(ObjectMap(anim.transform()));
  const render::MeshRenderer* renderer = render::MeshRenderer::On(anim.gameObject());
  if (!renderer) {
    painter.Draw(list_, map, {&textures_, std::nullopt});
    return;
  }
  const render::MaterialPropertyBlock& block = renderer->propertyBlock();
  Recolour recolour;
  if (const std::string* mask = block.GetTexture(render::MaterialPropertyBlock::kMaskTexture)) {
    if (const auto* palette = textures_.Palette(*mask)) recolour.slotColors = *palette;
  }
  recolour.tint = block.GetColor(render::MaterialPropertyBlock::kTint).value_or(engine::Color::white());
  if (renderer->sharedMaterial) recolour.tint = Times(recolour.tint, renderer->sharedMaterial->color);
  painter.Draw(list_, map, {&textures_, std::nullopt}, recolour);
  DrawGlows(painter, *renderer, *posed, map);
}

void SceneRenderer::DrawGlows(Painter& painter, const render::MeshRenderer& renderer, const skeleton::Skeleton& posed,
                              const PixelMap& map) {
  render::GlowEffect::On(renderer, glows_);
  for (const render::GlowEffect* glow : glows_) {
    glowSlots_.clear();
    for (const std::string& name : glow->slots) glowSlots_.push_back(posed.data().FindSlot(name));
    mesh_->Clear();
    light_->Clear();
    int piece = 0;
    for (const skeleton::DrawItem& item : list_.items) {
      if (std::find(glowSlots_.begin(), glowSlots_.end(), item.slot) == glowSlots_.end()) continue;
      outline_.clear();
      triangles_.clear();
      for (uint32_t v = 0; v < item.vertexCount; ++v) {
        const skeleton::DrawVertex& dv = list_.vertices[item.firstVertex + v];
        outline_.push_back({dv.x, dv.y});
      }
      for (uint32_t i = 0; i < item.indexCount; ++i)
        triangles_.push_back(list_.indices[item.firstIndex + i] - static_cast<int>(item.firstVertex));
      glow->Build(outline_, triangles_, engine::Time::unscaledTime(), piece++, *mesh_, *light_);
    }
    painter.Mesh(*mesh_, map, render::BlendMode::Alpha);
    painter.Mesh(*light_, map, render::BlendMode::Additive);
  }
}

}  // namespace backend::sdl
