/*
 * Gathers triangles into one batch and hands them over as a single geometry call when the texture
 * or blend mode changes, or on Flush. The drawing methods follow the same order: Use (directly or
 * through BeginItem) settles the batch's state and may flush, then room is reserved, then vertices
 * and shifted indices are written into it. Marked and Undo roll back the batch's counts, which
 * works as long as no call was handed over in between. The posed-skeleton Draw depends on that: it
 * refuses to flush and asks for the list route instead.
 */
#include "platform/backend/sdl/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/backend/sdl/PictureMemo.h"
#include "platform/backend/sdl/TextureCache.h"

namespace backend::sdl {
namespace {

// Called for most items of every figure, so written to compile to a few min/max instructions
// (a NaN channel gives 0).
inline SDL_Color ToSdl(const engine::Color& c) {
  // A comparison with NaN is false, so testing the lower bound first turns NaN into 0 before the
  // cast, which needs a value in range. 1 gives 255.5, cut to 255.
  auto u8 = [](float v) {
    v = v > 0 ? v : 0;
    v = v < 1 ? v : 1;
    return static_cast<Uint8>(static_cast<int>(v * 255.0f + 0.5f));
  };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

}  // namespace

// Growing a vector element by element, or resizing it (which zeroes what it adds), cost more than
// the vertices' own arithmetic: the batch keeps its buffers at their largest size and counts what
// is in use, and callers write straight into the room they ask for.
struct Painter::Batch {
  SDL_Texture* texture = nullptr;
  render::BlendMode blend = render::BlendMode::Alpha;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  size_t vertexCount = 0, indexCount = 0;

  // Room for `n` more vertices and `m` more indices; the first new vertex's number is `base`.
  SDL_Vertex* AddVertices(size_t n, int& base) {
    // Doubling keeps regrowth rare: with 100 slots, 90 in use and 20 asked for, the buffer grows
    // to 200. Growing may move the storage, so a pointer returned earlier is no good after the
    // next call. Slots may hold vertices of an earlier batch, so the caller must write all `n`.
    if (vertexCount + n > vertices.size()) vertices.resize(std::max(vertices.size() * 2, vertexCount + n));
    base = static_cast<int>(vertexCount);
    vertexCount += n;
    return vertices.data() + base;
  }
  int* AddIndices(size_t m) {
    if (indexCount + m > indices.size()) indices.resize(std::max(indices.size() * 2, indexCount + m));
    int* at = indices.data() + indexCount;
    indexCount += m;
    return at;
  }
};

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer), batch_(std::make_unique<Batch>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {

SDL_BlendMode ToSdl(render::BlendMode blend) {
  return blend == render::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

// What is still batched gets drawn here, so the renderer (or sink) and the batched texture must
// still exist.
Painter::~Painter() { Flush(); }

void Painter::Flush() {
  Batch& b = *batch_;
  // These spans look into the batch's own buffers, which the next items overwrite; a sink that
  // needs the geometry after Submit has to copy it.
  const std::span<const SDL_Vertex> vertices(b.vertices.data(), b.vertexCount);
  const std::span<const int> indices(b.indices.data(), b.indexCount);
  if (!indices.empty() && sink_) {
    ++calls_;
    sink_->Submit(b.texture, b.blend, vertices, indices);
  } else if (!indices.empty()) {
    // Untextured geometry blends by the renderer's draw mode, textured by the texture's own.
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(b.blend));
    if (b.texture) SDL_SetTextureBlendMode(b.texture, ToSdl(b.blend));
    ++calls_;
    SDL_RenderGeometry(renderer_, b.texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    // A texture may be drawn elsewhere as well, so its usual alpha blending is put back after an
    // additive call.
    if (b.texture && b.blend != render::BlendMode::Alpha) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  // Just the counts go back to zero: the buffers keep their size, and texture and blend stay set,
  // so the next item with the same pair carries on without a state change. Vertices that no index
  // refers to are dropped here.
  b.vertexCount = b.indexCount = 0;
}

void Painter::SetSink(GeometrySink* sink) {
  // What was gathered before the switch still belongs to the old target.
  Flush();
  sink_ = sink;
}

void Painter::Use(SDL_Texture* texture, render::BlendMode blend) {
  if (texture != batch_->texture || blend != batch_->blend) {
    // The flush must come before the new state is stored, or the gathered triangles would be drawn
    // with the wrong texture or blend mode.
    Flush();
    batch_->texture = texture;
    batch_->blend = blend;
  }
}

struct Painter::LastColour {
  // The starting pair agrees with itself: channels of -1 convert to 0, which is what `sdl` holds,
  // so even an item of that colour gets the right result without a conversion.
  engine::Color color{-1, -1, -1, -1};
  SDL_Color sdl{};
};

// The colour and picture an item draws with, its batch begun. Most items of a figure share one
// colour, converted once through `last`. Unless `mayFlush`, an item that would hand over the
// batch gathered so far is refused instead.
Painter::ItemStart Painter::BeginItem(engine::Color color, int slot, const std::string* picture,
                                      const RegionPictures& pictures, const Recolour& recolour, LastColour& last,
                                      bool mayFlush) {
  SDL_Texture* texture = nullptr;
  // A negative slot turns into a huge number in the cast and fails this test, so such an item
  // keeps its own colour.
  if (static_cast<size_t>(slot) < recolour.slotColors.size()) {
    const engine::Color& mask = recolour.slotColors[static_cast<size_t>(slot)];
    // The mask replaces the colour but scales the opacity: an item alpha of 0.8 under a mask alpha
    // of 0.5 gives 0.4.
    if (mask.a > 0) color = {mask.r, mask.g, mask.b, color.a * mask.a};
  }
  color = {color.r * recolour.tint.r, color.g * recolour.tint.g, color.b * recolour.tint.b, color.a * recolour.tint.a};
  if (picture) {
    const TextureCache::Texture* found = pictures.memo       ? pictures.memo->Get(*picture)
                                         : pictures.textures ? pictures.textures->Get(*picture)
                                                             : nullptr;
    if (found) texture = found->texture;
    else if (pictures.standIn) color = {pictures.standIn->r, pictures.standIn->g, pictures.standIn->b, pictures.standIn->a * color.a};
    else return ItemStart::Skipped;
  }
  const Batch& b = *batch_;
  // An empty batch may change its texture even when flushing is forbidden, since Flush then hands
  // nothing over and `calls_` stays put, which Undo checks.
  if (!mayFlush && b.indexCount > 0 && (texture != b.texture || b.blend != render::BlendMode::Alpha))
    return ItemStart::Refused;
  Use(texture);
  if (color.r != last.color.r || color.g != last.color.g || color.b != last.color.b || color.a != last.color.a) {
    last.color = color;
    last.sdl = ToSdl(color);
  }
  return ItemStart::Begun;
}

void Painter::Draw(const skeleton::DrawList& list, const PixelMap& toPixels, const RegionPictures& pictures,
                   const Recolour& recolour) {
  LastColour last;
  const PixelMap m = toPixels;  // a local: the stores below could otherwise alias it
  for (const skeleton::DrawItem& item : list.items) {
    if (BeginItem(item.color, item.slot, item.texture, pictures, recolour, last, true) != ItemStart::Begun) continue;
    // Fetched after BeginItem, which may have emptied the batch; the vertex numbers below count
    // from whatever it holds now.
    Batch& b = *batch_;
    const SDL_Color c = last.sdl;
    // Counts in locals: the stores below could otherwise alias them, and the loops would load them
    // again for every vertex.
    const uint32_t vertexCount = item.vertexCount, indexCount = item.indexCount;
    int at = 0;
    SDL_Vertex* out = b.AddVertices(vertexCount, at);
    const skeleton::DrawVertex* in = list.vertices.data() + item.firstVertex;
    for (uint32_t v = 0; v < vertexCount; ++v) {
      const skeleton::DrawVertex dv = in[v];
      out[v] = {{m.a * dv.x + m.c * dv.y + m.tx, m.b * dv.x + m.d * dv.y + m.ty}, c, {dv.u, dv.v}};
    }
    // The list's indices count from the start of the whole list, so the item's first vertex is
    // taken off before adding its place in the batch. With firstVertex 40 and `at` 12, base is -28
    // and index 41 becomes 13.
    const int base = at - static_cast<int>(item.firstVertex);
    int* index = b.AddIndices(indexCount);
    const int* from = list.indices.data() + item.firstIndex;
    for (uint32_t i = 0; i < indexCount; ++i) index[i] = from[i] + base;
  }
}

Painter::Mark Painter::Marked() const { return {calls_, batch_->vertexCount, batch_->indexCount}; }

void Painter::Undo(const Mark& mark) {
  // A different call count means the batch the mark measured has been handed over, so its counts
  // no longer describe this one and nothing is taken back.
  if (mark.calls != calls_) return;
  batch_->vertexCount = mark.vertices;
  batch_->indexCount = mark.indices;
}

Painter::Posed Painter::Draw(const skeleton::Skeleton& posed, const PixelMap& toPixels, const RegionPictures& pictures,
                             const Recolour& recolour) {
  const Mark start = Marked();
  bool refused = false;
  LastColour last;
  const PixelMap m = toPixels;
  constexpr float kFar = std::numeric_limits<float>::max();
  // The box starts inside out, so the first vertex sets both its low and high edges.
  float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
  bool any = false;
  posed.ForEachDrawn([&](int slot, const skeleton::Attachment& att, const skeleton::Bone& bone, engine::Color color) {
    const bool region = att.type == skeleton::Attachment::Type::Region;
    // The walk over the slots is not broken off, so after a refusal the remaining attachments
    // return here without adding anything.
    if (refused) return;
    const ItemStart begun = BeginItem(color, slot, region ? &att.texture : nullptr, pictures, recolour, last, false);
    refused = begun == ItemStart::Refused;
    if (begun != ItemStart::Begun) return;
    Batch& b = *batch_;
    const SDL_Color c = last.sdl;
    // The same arithmetic, in the same order, as the skeleton's own list and Draw above, so the
    // pixels are the same.
    const float ba = bone.a, bb = bone.b, bc = bone.c, bd = bone.d, wx = bone.worldX, wy = bone.worldY;
    const engine::Vec2* local = att.vertices.data();
    const engine::Vec2* uv = att.uvs.data();
    // An attachment may have fewer texture points than vertices; vertices past them get (0, 0)
    // instead of a read beyond the end.
    const size_t count = att.vertices.size(), uvs = std::min(att.uvs.size(), count), indexCount = att.triangles.size();
    int at = 0;
    SDL_Vertex* out = b.AddVertices(count, at);
    for (size_t k = 0; k < count; ++k) {
      const engine::Vec2 p = local[k], t = k < uvs ? uv[k] : engine::Vec2{};
      const float x = ba * p.x + bb * p.y + wx, y = bc * p.x + bd * p.y + wy;
      out[k] = {{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty}, c, {t.x, t.y}};
      // The box grows from x and y before the pixel map is applied, which keeps it in skeleton
      // space.
      minX = x < minX ? x : minX;
      maxX = x > maxX ? x : maxX;
      minY = y < minY ? y : minY;
      maxY = y > maxY ? y : maxY;
    }
    any = any || count > 0;
    int* index = b.AddIndices(indexCount);
    const std::uint16_t* triangles = att.triangles.data();
    // Triangle numbers start from 0 in each attachment, so adding `at` is enough; the list version
    // has to take off firstVertex first.
    for (size_t i = 0; i < indexCount; ++i) index[i] = at + triangles[i];
  });
  if (refused) {
    // Attachments written before the refusal are taken back, so the caller can draw the whole
    // figure through its list without doubling them.
    Undo(start);
    return {Posed::Outcome::NeedsList, {}};
  }
  // Without a vertex the box is still inside out, so an empty one is returned with Nothing.
  if (!any) return {Posed::Outcome::Nothing, {}};
  return {Posed::Outcome::Drawn, {minX, minY, maxX, maxY}};
}

void Painter::Quad(SDL_Texture* texture, const std::array<engine::Vec2, 4>& corners, engine::Color tint, bool flipX) {
  // Mirroring swaps the u of the left and right edges: flipped, u runs from 1 on the left to 0 on
  // the right, while the corners stay where they are.
  Quad(texture, corners, tint, {flipX ? 1.f : 0.f, 0}, {flipX ? 0.f : 1.f, 1});
}

void Painter::Quad(SDL_Texture* texture, const std::array<engine::Vec2, 4>& corners, engine::Color tint,
                   engine::Vec2 uvMin, engine::Vec2 uvMax) {
  Use(texture);
  Batch& b = *batch_;
  const SDL_Color c = ToSdl(tint);
  // Listed in the same order as the corners: top left, top right, bottom right, bottom left.
  const SDL_FPoint uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
  int base = 0;
  SDL_Vertex* out = b.AddVertices(4, base);
  for (int i = 0; i < 4; ++i) out[i] = {{corners[i].x, corners[i].y}, c, uvs[i]};
  int* index = b.AddIndices(6);
  // Two triangles share the diagonal from top left to bottom right; with base 8 the indices are 8,
  // 9, 10 and 8, 10, 11.
  for (int i : {0, 1, 2, 0, 2, 3}) *index++ = base + i;
}

void Painter::Triangles(SDL_Texture* texture, std::span<const TexturedPoint> points, std::span<const int> indices,
                        engine::Color tint) {
  // Returning before Use keeps an empty shape from splitting the batch or leaving vertices that
  // nothing refers to.
  if (indices.empty()) return;
  Use(texture);
  Batch& b = *batch_;
  const SDL_Color c = ToSdl(tint);
  int base = 0;
  SDL_Vertex* out = b.AddVertices(points.size(), base);
  for (const TexturedPoint& p : points) *out++ = {{p.position.x, p.position.y}, c, {p.uv.x, p.uv.y}};
  int* index = b.AddIndices(indices.size());
  // The indices count from the start of `points`, so `base` moves them to where those points
  // landed in the batch.
  for (int i : indices) *index++ = base + i;
}

}  // namespace backend::sdl

namespace backend::sdl {

void Painter::Mesh(const render::GlowMesh& mesh, const PixelMap& toPixels, render::BlendMode blend) {
  if (mesh.indices.empty()) return;
  // An additive mesh ends an alpha batch, and the next alpha item ends the additive one; meshes of
  // one blend mode drawn in a row share a call.
  Use(nullptr, blend);
  Batch& b = *batch_;
  int base = 0;
  SDL_Vertex* out = b.AddVertices(mesh.positions.size(), base);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const engine::Vec2 p = toPixels.Apply(mesh.positions[i]);
    // Colours are given per vertex, so `colors` must hold at least as many entries as `positions`.
    // The texture point is unused without a texture.
    out[i] = {{p.x, p.y}, ToSdl(mesh.colors[i]), {0, 0}};
  }
  int* index = b.AddIndices(mesh.indices.size());
  for (int i : mesh.indices) *index++ = base + i;
}

}  // namespace backend::sdl
