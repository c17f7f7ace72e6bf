#include "platform/backend/sdl/SceneRenderer.h"

#include <SDL.h>

#include "platform/backend/sdl/DrawOrder.h"
#include "platform/backend/sdl/Painter.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace backend::sdl {
namespace {

void Clear(SDL_Renderer* renderer, engine::Color c) {
  auto u8 = [](float v) { return static_cast<Uint8>(engine::mathf::Clamp01(v) * 255.0f + 0.5f); };
  // The frame is opaque whatever the camera's alpha says.
  SDL_SetRenderDrawColor(renderer, u8(c.r), u8(c.g), u8(c.b), 255);
  SDL_RenderClear(renderer);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), interface_(renderer, textures_) {}

PixelMap SceneRenderer::CameraMap(const render::Camera& camera, int width, int height) {
  // The same mapping as Camera::WorldToScreenPoint, with y turned to run down.
  const float ppu = static_cast<float>(height) / (2 * camera.orthographicSize);
  const engine::Vec3 centre = camera.position();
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
  Painter painter(renderer_);
  if (camera && camera->orthographicSize > 0) {
    const PixelMap view = CameraMap(*camera, width, height);
    for (const Drawable& d : CollectDrawables()) {
      if (d.sprite) DrawSprite(painter, *d.sprite, view);
      else DrawSkeleton(painter, *d.skeleton, view);
    }
  }
  interface_.Draw(painter, width, height);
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
  anim.Pose()->BuildDrawList(list_);
  painter.Draw(list_, view.After(ObjectMap(anim.transform())), {&textures_, std::nullopt});
}

}  // namespace backend::sdl
