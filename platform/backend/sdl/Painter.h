#pragma once
// Draws triangles on an SDL renderer, batching consecutive ones that share a texture and a blend
// mode into one geometry call: sprite quads, skeleton draw lists and coloured meshes (lines,
// trails, glows), mapped to pixels (origin top left). The batch buffers live as long as the
// painter, so a painter kept from frame to frame stops allocating once they have grown.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/backend/sdl/GeometrySink.h"
#include "platform/backend/sdl/PixelMap.h"
#include "platform/engine/Math.h"
#include "platform/render/BlendMode.h"
#include "platform/render/GlowMesh.h"
#include "platform/skeleton/DrawList.h"
#include "platform/skeleton/Skeleton.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backend::sdl {

class PictureMemo;
class TextureCache;

// A corner of a triangle: where it lands in pixels (origin top left) and the picture's point there.
struct TexturedPoint {
  engine::Vec2 position;
  engine::Vec2 uv;
};

// Where the pictures of a draw list's regions come from. A region's picture name is a resource
// path, as a sprite's is.
struct RegionPictures {
  TextureCache* textures = nullptr;  // null: no pictures at all
  // A region without a picture is filled with this colour (times its own alpha); unset skips it.
  std::optional<engine::Color> standIn;
  PictureMemo* memo = nullptr;  // when set, pictures are found through it (it wraps `textures`)
};

// How a draw list's colours change: by slot, a colour that replaces the item's own and whose alpha
// scales its opacity (alpha 0 keeps the item's colour; slots past the end keep theirs), then a
// tint that multiplies every item.
struct Recolour {
  std::span<const engine::Color> slotColors;
  engine::Color tint = engine::Color::white();
};

class Painter {
 public:
  // Draws with alpha blending until a mesh asks for another mode. Flushes when destroyed.
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Every item of `list`, back to front, its vertices carried to pixels by `toPixels`.
  void Draw(const skeleton::DrawList& list, const PixelMap& toPixels, const RegionPictures& pictures,
            const Recolour& recolour = {});
  // The same for what the posed skeleton's draw list would hold, written straight into the batch
  // without a list in between (the pixels are the same), with the box around its vertices in
  // skeleton space, as the list's would be. So that a figure found out of sight afterwards can be
  // taken back whole (Undo), it hands over nothing: a figure that would need the batch gathered
  // so far handed over (another picture) adds nothing and is to be drawn through its list.
  struct Posed {
    enum class Outcome { Drawn, Nothing, NeedsList } outcome;
    struct {
      float minX, minY, maxX, maxY;
    } box;
  };
  Posed Draw(const skeleton::Skeleton& posed, const PixelMap& toPixels, const RegionPictures& pictures,
             const Recolour& recolour = {});
  // What is batched so far, to take back what follows (a figure found out of sight once drawn).
  struct Mark {
    uint64_t calls = 0;
    size_t vertices = 0, indices = 0;
  };
  Mark Marked() const;
  // Drops what was batched since `mark`, unless some of it was handed over already.
  void Undo(const Mark& mark);
  // A picture (a plain tint when `texture` is null) on a quad with corners in pixels, in the order
  // top left, top right, bottom right, bottom left of the picture; `flipX` mirrors it.
  void Quad(SDL_Texture* texture, const std::array<engine::Vec2, 4>& corners, engine::Color tint, bool flipX);
  // The same with the picture's part between `uvMin` and `uvMax` (top left, bottom right).
  void Quad(SDL_Texture* texture, const std::array<engine::Vec2, 4>& corners, engine::Color tint, engine::Vec2 uvMin,
            engine::Vec2 uvMax);
  // Triangles of a picture (a plain tint when `texture` is null): three `indices` into `points`
  // each.
  void Triangles(SDL_Texture* texture, std::span<const TexturedPoint> points, std::span<const int> indices,
                 engine::Color tint);
  // Untextured coloured triangles, carried to pixels by `toPixels`.
  void Mesh(const render::GlowMesh& mesh, const PixelMap& toPixels, render::BlendMode blend);
  // Hands what is batched to the renderer (or the sink). Call before drawing on the renderer by
  // other means.
  void Flush();
  // Batches go to `sink` from now on instead of the renderer (null: the renderer again). The sink
  // must outlive its use here.
  void SetSink(GeometrySink* sink);
  // Geometry calls handed to the renderer since the painter was made.
  uint64_t calls() const { return calls_; }

 private:
  struct Batch;
  struct LastColour;
  enum class ItemStart { Begun, Skipped, Refused };
  ItemStart BeginItem(engine::Color color, int slot, const std::string* picture, const RegionPictures& pictures,
                      const Recolour& recolour, LastColour& last, bool mayFlush);
  void Use(SDL_Texture* texture, render::BlendMode blend = render::BlendMode::Alpha);

  SDL_Renderer* renderer_;
  GeometrySink* sink_ = nullptr;
  std::unique_ptr<Batch> batch_;
  uint64_t calls_ = 0;
};

}  // namespace backend::sdl
