#pragma once
// Draws one frame of the engine's state on an SDL renderer: clears with the main camera's
// background colour, then draws every visible sprite and every active skeleton through that
// camera, in the order of DrawOrder.h. Sprites measure kPixelsPerUnit picture pixels per world
// unit at scale 1 and hang on their centre; the object's position, rotation and scale place them,
// their tint and alpha multiply the picture. Skeletons draw their draw list in their object's
// space. The interface (InterfaceRenderer.h) is drawn last, over the world.
#include "platform/backend/sdl/InterfaceRenderer.h"
#include "platform/backend/sdl/PixelMap.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/skeleton/DrawList.h"

struct SDL_Renderer;

namespace engine {
class Transform;
}
namespace render {
class Camera;
class SpriteRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

namespace backend::sdl {

class Painter;

class SceneRenderer {
 public:
  static constexpr float kPixelsPerUnit = 100;

  // Draws on `renderer`, which must outlive this object (its textures are cached here).
  explicit SceneRenderer(SDL_Renderer* renderer);

  // Draws the frame on a target of width × height pixels; does not present it. Without a main
  // camera it clears to black and draws only the interface.
  void Draw(int width, int height);

  // The pictures this renderer draws with (to load some ahead of drawing).
  TextureCache& textures() { return textures_; }

  // World to target pixels (origin top left) for `camera` on a width × height target.
  static PixelMap CameraMap(const render::Camera& camera, int width, int height);
  // The object's local space to world space (rotation, scale, parents; z is dropped).
  static PixelMap ObjectMap(const engine::Transform& transform);

 private:
  void DrawSprite(Painter& painter, const render::SpriteRenderer& sprite, const PixelMap& view);
  void DrawSkeleton(Painter& painter, const skeleton::SkeletonAnimation& anim, const PixelMap& view);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  InterfaceRenderer interface_;  // after textures_, whose pictures it uses
  skeleton::DrawList list_;  // reused frame to frame
};

}  // namespace backend::sdl
