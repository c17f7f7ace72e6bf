/*
 * Turns the frame's screen rectangle into world units each frame, then moves the figure's root and
 * the plate there. With no camera, frame or rectangle, both stay where they were.
 */
#include "game/scenes/ShowcaseStand.h"

#include "platform/engine/Application.h"
#include "platform/engine/Transform.h"
#include "platform/ui/InterfaceLayout.h"

void ShowcaseStand::LateUpdate() {
  const render::Camera* cam = camera.get();
  const engine::GameObject* box = frame.get();
  if (!cam || !box) return;
  const int w = engine::Screen::width(), h = engine::Screen::height();
  const std::optional<ui::Rect> rect = ui::ScreenRectOf(*box, w, h);
  if (!rect || h <= 0) return;
  // Pixels to world units through the orthographic view: the screen is 2 x size units tall.
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // A view size of 5 on a screen 1000 pixels tall gives 0.01 units per pixel, so 200 pixels right
  // of the middle is 2 units.
  const float unitsPerPixel = 2 * cam->ViewSize(fw, fh) / fh;
  const engine::Vec3 centre = cam->ViewCentre(fw, fh);
  const float px = rect->center().x - static_cast<float>(w) / 2;
  const float py = rect->y + rect->height * footing - static_cast<float>(h) / 2;
  transform().SetPosition({centre.x + px * unitsPerPixel, centre.y + py * unitsPerPixel, 0});
  // Placed after the root, because the plate is its child in the showcase and would be carried
  // along by the root's move.
  if (engine::GameObject* back = plate.get(); back && plateSize > 0) {
    const engine::Vec2 mid = rect->center();
    back->transform().SetPosition({centre.x + (mid.x - static_cast<float>(w) / 2) * unitsPerPixel,
                                   centre.y + (mid.y - static_cast<float>(h) / 2) * unitsPerPixel, 0});
    back->transform().SetLocalScale({rect->width * unitsPerPixel / plateSize, rect->height * unitsPerPixel / plateSize, 1});
  }
}
