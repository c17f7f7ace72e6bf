/*
 * Draws a frame by turning the scene's drawables into pixel-space geometry for one shared Painter.
 * Draw clears the target, sets sight_, collects the drawables, places and culls the sprites,
 * optionally groups them by picture, and then draws in list order, with the interface last.
 * Sprites are culled before drawing starts, while lines, trails and skeletons are tested as their
 * turn comes. The scratch buffers are members shared between these steps, so the methods depend on
 * their order: DrawGlows reads the list_ that DrawSkeleton has just built.
 */
#include "platform/backend/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <span>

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
  // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 becomes 128, and 1 stays
  // 255.
  auto u8 = [](float v) { return static_cast<Uint8>(engine::mathf::Clamp01(v) * 255.0f + 0.5f); };
  // The frame is opaque whatever the camera's alpha says.
  SDL_SetRenderDrawColor(renderer, u8(c.r), u8(c.g), u8(c.b), 255);
  SDL_RenderClear(renderer);
}

engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

PixelBox BoxOf(std::span<const engine::Vec2> corners) {
  // Starting from the first corner rather than from zeros keeps the origin out of the box; there
  // must be at least one corner.
  PixelBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (engine::Vec2 p : corners) box.Grow({p.x, p.y, p.x, p.y});
  return box;
}

// Where the mesh's positions land, mapped by `map`; false for an empty mesh.
bool MeshBox(const render::GlowMesh& mesh, const PixelMap& map, PixelBox& box) {
  if (mesh.positions.empty()) return false;
  const engine::Vec2 first = map.Apply(mesh.positions[0]);
  box = {first.x, first.y, first.x, first.y};
  for (engine::Vec2 p : mesh.positions) {
    const engine::Vec2 q = map.Apply(p);
    box.Grow({q.x, q.y, q.x, q.y});
  }
  return true;
}

// Where a skeleton-space box lands, mapped by `map`: the box of its mapped corners, which holds
// every mapped point inside it (exactly the same box unless the map rotates).
PixelBox Mapped(const PixelMap& map, float minX, float minY, float maxX, float maxY) {
  const std::array<engine::Vec2, 4> corners = {map.Apply({minX, minY}), map.Apply({maxX, minY}),
                                               map.Apply({maxX, maxY}), map.Apply({minX, maxY})};
  return BoxOf(corners);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      textures_(renderer),
      memo_(textures_),
      interface_(renderer, textures_),
      painter_(std::make_unique<Painter>(renderer)),
      mesh_(std::make_unique<render::GlowMesh>()),
      light_(std::make_unique<render::GlowMesh>()) {}

// Defined here because Painter and GlowMesh are incomplete in the header, and unique_ptr needs the
// full types to delete them.
SceneRenderer::~SceneRenderer() = default;

uint64_t SceneRenderer::drawCalls() const { return painter_->calls(); }

void SceneRenderer::SetGeometrySink(GeometrySink* sink) { painter_->SetSink(sink); }

PixelMap SceneRenderer::CameraMap(const render::Camera& camera, int width, int height) {
  // The same mapping as Camera::WorldToScreenPoint, with y turned to run down.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Twice ViewSize is the visible height in world units, so a ViewSize of 5 on a target 1000
  // pixels high gives 100 pixels per unit.
  const float ppu = h / (2 * camera.ViewSize(w, h));
  const engine::Vec3 centre = camera.ViewCentre(w, h);
  // The offsets make the view's centre land in the middle of the target. The y offset adds
  // centre.y because FlipY negates y: at p.y = centre.y the two terms cancel and leave height / 2.
  return PixelMap::FlipY(ppu, static_cast<float>(width) / 2 - centre.x * ppu, static_cast<float>(height) / 2 + centre.y * ppu);
}

PixelMap SceneRenderer::ObjectMap(const engine::Transform& t) {
  // The transform is affine, so three points pin it down.
  const engine::Vec2 o = t.TransformPoint({0, 0, 0}).xy();
  // Subtracting the mapped origin removes the translation, leaving the image of the x axis as the
  // map's first column; ey is the second.
  const engine::Vec2 ex = t.TransformPoint({1, 0, 0}).xy() - o;
  const engine::Vec2 ey = t.TransformPoint({0, 1, 0}).xy() - o;
  return {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

void SceneRenderer::Draw(int width, int height) {
  const render::Camera* camera = render::Camera::main();
  Clear(renderer_, camera ? camera->backgroundColor : engine::Color::black());
  if (width <= 0 || height <= 0) return;
  Painter& painter = *painter_;
  // Must come before any skeleton is drawn, since the memo's addresses hold for one frame.
  memo_.NewFrame();
  if (camera && camera->orthographicSize > 0) {
    const PixelMap view = CameraMap(*camera, width, height);
    // With culling off the margin is so large that ordinary boxes all overlap; a quarter of the
    // float maximum leaves room to add the target's size without overflowing.
    const float margin = culling_ ? kCullMargin : std::numeric_limits<float>::max() / 4;
    sight_ = {-margin, -margin, static_cast<float>(width) + margin, static_cast<float>(height) + margin};
    CollectDrawables(drawables_);
    // Has to precede the grouping, because it fills in the picture and box of each sprite.
    PlaceSprites(view);
    if (grouping_) GroupByPicture(drawables_, groups_);
    for (const Drawable& d : drawables_) {
      if (d.sprite) {
        DrawSprite(painter, d);
      } else if (d.skeleton) {
        DrawSkeleton(painter, *d.skeleton, view);
      } else if (d.line) {
        // mesh_ is shared by lines, trails and glows, so the previous strip must go before the
        // next is built.
        mesh_->Clear();
        if (render::BuildLineStrip(*d.line, *mesh_) && InSight(*mesh_, view)) painter.Mesh(*mesh_, view, d.line->blend);
      } else if (d.trail) {
        mesh_->Clear();
        if (d.trail->Build(engine::Time::time(), *mesh_) && InSight(*mesh_, view)) painter.Mesh(*mesh_, view, d.trail->blend);
      }
    }
  }
  interface_.Draw(painter, width, height);
  // The painter holds back its last batch until it is flushed, so without this the end of the
  // frame would be missing from the target.
  painter.Flush();
}

bool SceneRenderer::InSight(const render::GlowMesh& mesh, const PixelMap& map) const {
  PixelBox box;
  // An empty mesh counts as out of sight, and its box is never read.
  return MeshBox(mesh, map, box) && box.Overlaps(sight_);
}

void SceneRenderer::PlaceSprites(const PixelMap& view) {
  // Sprites are placed before anything draws, so they can be batched and culled by where they land.
  quads_.clear();
  for (Drawable& d : drawables_) {
    if (!d.sprite) continue;
    // An index is stored because quads_ may reallocate while it grows, which would leave a pointer
    // dangling. The entry is added even if the texture turns out to be missing; that sprite is
    // erased below.
    d.quad = static_cast<int>(quads_.size());
    quads_.emplace_back();
    const TextureCache::Texture* texture = textures_.Get(d.sprite->sprite);
    if (!texture) continue;
    // The object's map applies first, then the camera's; swapping them would scale and flip before
    // the object is placed.
    const PixelMap map = view.After(ObjectMap(d.sprite->transform()));
    // A picture 200 pixels wide spans 2 world units at scale 1, so hw is 1 and the quad runs from
    // -1 to 1 around the object's origin.
    const float hw = static_cast<float>(texture->width) / kPixelsPerUnit / 2;
    const float hh = static_cast<float>(texture->height) / kPixelsPerUnit / 2;
    std::array<engine::Vec2, 4>& q = quads_.back();
    // Object space has y up, so the picture's top edge is at +hh. The order is the one
    // Painter::Quad expects.
    q = {map.Apply({-hw, hh}), map.Apply({hw, hh}), map.Apply({hw, -hh}), map.Apply({-hw, -hh})};
    d.picture = texture->texture;
    d.box = BoxOf(q);
  }
  // Drops sprites without a picture or out of sight; other drawables stay, to be tested when
  // drawn. quads_ is left whole so the remaining indices still fit.
  std::erase_if(drawables_, [this](const Drawable& d) { return d.sprite && (!d.picture || !d.box.Overlaps(sight_)); });
}

void SceneRenderer::DrawSprite(Painter& painter, const Drawable& d) {
  painter.Quad(static_cast<SDL_Texture*>(const_cast<void*>(d.picture)), quads_[d.quad], d.sprite->color,
               d.sprite->flipX);
}

void SceneRenderer::DrawSkeleton(Painter& painter, const skeleton::SkeletonAnimation& anim, const PixelMap& view) {
  const skeleton::Skeleton* posed = anim.Pose();
  const PixelMap map = view.After(ObjectMap(anim.transform()));
  const render::MeshRenderer* renderer = render::MeshRenderer::On(anim.gameObject());
  const RegionPictures pictures{&textures_, std::nullopt, &memo_};
  if (!renderer) {
    // A plain figure (the crowd) needs no list: its vertices go straight to the painter, which
    // takes them back when they turn out to lie out of sight (the same test as for a list).
    const Painter::Mark mark = painter.Marked();
    const Painter::Posed drawn = painter.Draw(*posed, map, pictures);
    const auto& b = drawn.box;
    if (drawn.outcome == Painter::Posed::Outcome::Drawn && !Mapped(map, b.minX, b.minY, b.maxX, b.maxY).Overlaps(sight_))
      painter.Undo(mark);
    // Drawn and Nothing are both finished here. NeedsList has added nothing to the batch, so going
    // on to the list cannot draw the figure twice.
    if (drawn.outcome != Painter::Posed::Outcome::NeedsList) return;
  }
  posed->BuildDrawList(list_);
  // Leaving here skips the glows too; kCullMargin allows for their reach beyond the figure.
  if (list_.vertices.empty() || !Mapped(map, list_.minX, list_.minY, list_.maxX, list_.maxY).Overlaps(sight_)) return;
  if (!renderer) {
    painter.Draw(list_, map, pictures);
    return;
  }
  const render::MaterialPropertyBlock& block = renderer->propertyBlock();
  Recolour recolour;
  if (const std::string* mask = block.GetTexture(render::MaterialPropertyBlock::kMaskTexture)) {
    // Without a palette slotColors stays empty, and the items keep their own colours.
    if (const auto* palette = textures_.Palette(*mask)) recolour.slotColors = *palette;
  }
  recolour.tint = block.GetColor(render::MaterialPropertyBlock::kTint).value_or(engine::Color::white());
  // The tints multiply channel by channel: a block tint of 0.5 and a material of 0.5 give 0.25.
  if (renderer->sharedMaterial) recolour.tint = Times(recolour.tint, renderer->sharedMaterial->color);
  painter.Draw(list_, map, pictures, recolour);
  // Comes after the figure so that its glows lie over it, and while list_ still holds this
  // skeleton's geometry.
  DrawGlows(painter, *renderer, *posed, map);
}

// `posed` serves to resolve slot names; the outlines come from list_, which must have been built
// from the same skeleton.
void SceneRenderer::DrawGlows(Painter& painter, const render::MeshRenderer& renderer, const skeleton::Skeleton& posed,
                              const PixelMap& map) {
  render::GlowEffect::On(renderer, glows_);
  for (const render::GlowEffect* glow : glows_) {
    glowSlots_.clear();
    for (const std::string& name : glow->slots) glowSlots_.push_back(posed.data().FindSlot(name));
    // Cleared once per glow rather than per item, since all matching items build into the same two
    // meshes.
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
      // List indices count from the start of the whole list, but outline_ holds one item's
      // vertices: with firstVertex 40, index 42 becomes 2.
      for (uint32_t i = 0; i < item.indexCount; ++i)
        triangles_.push_back(list_.indices[item.firstIndex + i] - static_cast<int>(item.firstVertex));
      // `piece` counts the matching items, from 0 again for each glow, so skipped items leave no
      // gaps.
      glow->Build(outline_, triangles_, engine::Time::unscaledTime(), piece++, *mesh_, *light_);
    }
    // The alpha-blended mesh goes first so that the additive light brightens it instead of being
    // covered by it.
    painter.Mesh(*mesh_, map, render::BlendMode::Alpha);
    painter.Mesh(*light_, map, render::BlendMode::Additive);
  }
}

}  // namespace backend::sdl
