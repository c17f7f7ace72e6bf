#pragma once
// Draws one frame of the engine's state on an SDL renderer: clears with the main camera's
// background colour, then draws every visible sprite, line, weapon trail and active skeleton
// through that camera, in the order of DrawOrder.h. Sprites measure kPixelsPerUnit picture pixels per world
// unit at scale 1 and hang on their centre; the object's position, rotation and scale place them,
// their tint and alpha multiply the picture. Skeletons draw their draw list in their object's
// space; a mesh renderer beside a skeleton recolours it by its mask palette, tints it by its
// material and "_Color", and adds the glows that decorate it. Lines and trails are coloured
// strips in world space, blended as they ask. The interface (InterfaceRenderer.h) is drawn last,
// over the world. The buffers of one frame are kept for the next, so a steady scene does not
// allocate while it draws.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/sdl/DrawOrder.h"
#include "platform/backend/sdl/InterfaceRenderer.h"
#include "platform/backend/sdl/PictureMemo.h"
#include "platform/backend/sdl/PixelMap.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/skeleton/DrawList.h"

struct SDL_Renderer;

namespace engine {
class Transform;
}
namespace render {
class Camera;
class GlowEffect;
class MeshRenderer;
class SpriteRenderer;
struct GlowMesh;
}
namespace skeleton {
class Skeleton;
class SkeletonAnimation;
}

namespace backend::sdl {

class GeometrySink;
class Painter;

class SceneRenderer {
 public:
  static constexpr float kPixelsPerUnit = 100;
  // How far past the target's edges a drawable may lie and still be drawn, in pixels: the glows
  // around a figure reach beyond its pictures.
  static constexpr float kCullMargin = 96;

  // Draws on `renderer`, which must outlive this object (its textures are cached here).
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();

  // Draws the frame on a target of width × height pixels; does not present it. Without a main
  // camera it clears to black and draws only the interface.
  void Draw(int width, int height);

  // Skipping what lies wholly outside the target (and its margin), and batching the sprites of
  // one sorting order by picture; both on by default, and neither changes the picture drawn.
  void SetCulling(bool on) { culling_ = on; }
  void SetGrouping(bool on) { grouping_ = on; }
  // Geometry calls handed to the renderer so far.
  uint64_t drawCalls() const;
  // Hands the frame's geometry to `sink` instead of the renderer (null: the renderer again); the
  // renderer still clears the target and makes the textures. The sink must outlive its use here.
  void SetGeometrySink(GeometrySink* sink);

  // The pictures this renderer draws with (to load some ahead of drawing).
  TextureCache& textures() { return textures_; }

  // World to target pixels (origin top left) for `camera` on a width × height target.
  static PixelMap CameraMap(const render::Camera& camera, int width, int height);
  // The object's local space to world space (rotation, scale, parents; z is dropped).
  static PixelMap ObjectMap(const engine::Transform& transform);

 private:
  void PlaceSprites(const PixelMap& view);
  bool InSight(const render::GlowMesh& mesh, const PixelMap& map) const;
  void DrawSprite(Painter& painter, const Drawable& d);
  void DrawSkeleton(Painter& painter, const skeleton::SkeletonAnimation& anim, const PixelMap& view);
  void DrawGlows(Painter& painter, const render::MeshRenderer& renderer, const skeleton::Skeleton& skeleton,
                 const PixelMap& map);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  PictureMemo memo_;  // the skeletons' pictures, after textures_
  InterfaceRenderer interface_;  // after textures_, whose pictures it uses
  std::unique_ptr<Painter> painter_;
  // Reused frame to frame.
  skeleton::DrawList list_;
  std::vector<Drawable> drawables_;
  std::vector<PictureGroup> groups_;
  std::vector<std::array<engine::Vec2, 4>> quads_;  // by sprite, in creation order
  PixelBox sight_;
  bool culling_ = true, grouping_ = true;
  std::unique_ptr<render::GlowMesh> mesh_, light_;
  std::vector<const render::GlowEffect*> glows_;
  std::vector<engine::Vec2> outline_;
  std::vector<int> triangles_;
  std::vector<int> glowSlots_;
};

}  // namespace backend::sdl
