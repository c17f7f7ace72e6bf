#include "platform/backend/sdl/Painter.h"

#include <SDL.h>

#include <vector>

#include "platform/backend/sdl/TextureCache.h"

namespace backend::sdl {
namespace {

SDL_Color ToSdl(const engine::Color& c) {
  auto u8 = [](float v) { return static_cast<Uint8>(engine::mathf::Clamp01(v) * 255.0f + 0.5f); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

}  // namespace

struct Painter::Batch {
  SDL_Texture* texture = nullptr;
  render::BlendMode blend = render::BlendMode::Alpha;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer), batch_(std::make_unique<Batch>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {

SDL_BlendMode ToSdl(render::BlendMode blend) {
  return blend == render::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

Painter::~Painter() { Flush(); }

void Painter::Flush() {
  Batch& b = *batch_;
  if (!b.indices.empty()) {
    // Untextured geometry blends by the renderer's draw mode, textured by the texture's own.
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(b.blend));
    if (b.texture) SDL_SetTextureBlendMode(b.texture, ToSdl(b.blend));
    ++calls_;
    SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                       static_cast<int>(b.indices.size()));
    if (b.texture && b.blend != render::BlendMode::Alpha) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  b.vertices.clear();
  b.indices.clear();
}

void Painter::Use(SDL_Texture* texture, render::BlendMode blend) {
  if (texture != batch_->texture || blend != batch_->blend) {
    Flush();
    batch_->texture = texture;
    batch_->blend = blend;
  }
}

void Painter::Draw(const skeleton::DrawList& list, const PixelMap& toPixels, const RegionPictures& pictures,
                   const Recolour& recolour) {
  for (const skeleton::DrawItem& item : list.items) {
    SDL_Texture* texture = nullptr;
    engine::Color color = item.color;
    if (static_cast<size_t>(item.slot) < recolour.slotColors.size()) {
      const engine::Color& mask = recolour.slotColors[static_cast<size_t>(item.slot)];
      if (mask.a > 0) color = {mask.r, mask.g, mask.b, color.a};
    }
    color = {color.r * recolour.tint.r, color.g * recolour.tint.g, color.b * recolour.tint.b, color.a * recolour.tint.a};
    if (item.texture) {
      const TextureCache::Texture* found = pictures.textures ? pictures.textures->Get(*item.texture) : nullptr;
      if (found) texture = found->texture;
      else if (pictures.standIn) color = {pictures.standIn->r, pictures.standIn->g, pictures.standIn->b, pictures.standIn->a * color.a};
      else continue;
    }
    Use(texture);
    Batch& b = *batch_;
    const SDL_Color c = ToSdl(color);
    const int base = static_cast<int>(b.vertices.size()) - static_cast<int>(item.firstVertex);
    for (uint32_t v = 0; v < item.vertexCount; ++v) {
      const skeleton::DrawVertex& dv = list.vertices[item.firstVertex + v];
      const engine::Vec2 p = toPixels.Apply({dv.x, dv.y});
      b.vertices.push_back({{p.x, p.y}, c, {dv.u, dv.v}});
    }
    for (uint32_t i = 0; i < item.indexCount; ++i) b.indices.push_back(list.indices[item.firstIndex + i] + base);
  }
}

void Painter::Quad(SDL_Texture* texture, const std::array<engine::Vec2, 4>& corners, engine::Color tint, bool flipX) {
  Use(texture);
  Batch& b = *batch_;
  const SDL_Color c = ToSdl(tint);
  const float left = flipX ? 1.f : 0.f, right = 1 - left;
  const SDL_FPoint uvs[4] = {{left, 0}, {right, 0}, {right, 1}, {left, 1}};
  const int base = static_cast<int>(b.vertices.size());
  for (int i = 0; i < 4; ++i) b.vertices.push_back({{corners[i].x, corners[i].y}, c, uvs[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + i);
}

void Painter::Triangles(SDL_Texture* texture, std::span<const TexturedPoint> points, std::span<const int> indices,
                        engine::Color tint) {
  if (indices.empty()) return;
  Use(texture);
  Batch& b = *batch_;
  const SDL_Color c = ToSdl(tint);
  const int base = static_cast<int>(b.vertices.size());
  for (const TexturedPoint& p : points) b.vertices.push_back({{p.position.x, p.position.y}, c, {p.uv.x, p.uv.y}});
  for (int i : indices) b.indices.push_back(base + i);
}

}  // namespace backend::sdl

namespace backend::sdl {

void Painter::Mesh(const render::GlowMesh& mesh, const PixelMap& toPixels, render::BlendMode blend) {
  if (mesh.indices.empty()) return;
  Use(nullptr, blend);
  Batch& b = *batch_;
  const int base = static_cast<int>(b.vertices.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const engine::Vec2 p = toPixels.Apply(mesh.positions[i]);
    b.vertices.push_back({{p.x, p.y}, ToSdl(mesh.colors[i]), {0, 0}});
  }
  for (int i : mesh.indices) b.indices.push_back(base + i);
}

}  // namespace backend::sdl
