// Draws animations of a skeleton as a PNG contact sheet: one row per animation, frames side by
// side, attachments filled and bones overlaid, with the software renderer (no window needed).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SheetOptions.h"
#include "platform/backend/sdl/Painter.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace {

constexpr int kLabelHeight = 18;
constexpr float kUnitsPerCell = 2.6f;  // world units shown across one cell

struct Cell {
  int x0, y0, size;
  float Scale() const { return static_cast<float>(size) / kUnitsPerCell; }
  // Skeleton origin sits at the bottom centre of the cell, a little above its edge.
  backend::sdl::PixelMap Map() const {
    // World y points up and pixel y down, hence the flip. A cell of 200 at 0, 18 shows 200 / 2.6,
    // about 77 pixels per unit, and puts the origin at x = 100, y = 218 - 24 = 194.
    return backend::sdl::PixelMap::FlipY(Scale(), static_cast<float>(x0) + size * 0.5f,
                                         static_cast<float>(y0 + size) - size * 0.12f);
  }
  float Px(float wx) const { return Map().Apply({wx, 0}).x; }
  float Py(float wy) const { return Map().Apply({0, wy}).y; }
};

// No pictures here: regions show as grey cards.
const backend::sdl::RegionPictures kCards{nullptr, engine::Color(160 / 255.f, 160 / 255.f, 170 / 255.f, 1)};

// The skeleton's world transform must be up to date before the call. Later steps cover earlier
// ones: the ground line at world height 0, the attachments, then the bones. The list is passed in
// so that one serves all frames.
void DrawSkeleton(SDL_Renderer* r, const skeleton::Skeleton& sk, const Cell& cell, bool bones, skeleton::DrawList& list) {
  SDL_SetRenderDrawColor(r, 150, 150, 150, 255);
  SDL_RenderDrawLine(r, cell.x0 + 4, static_cast<int>(cell.Py(0)), cell.x0 + cell.size - 4, static_cast<int>(cell.Py(0)));
  sk.BuildDrawList(list);
  {
    backend::sdl::Painter painter(r);  // flushes before the bones go on top
    painter.Draw(list, cell.Map(), kCards);
  }
  if (!bones) return;
  for (const skeleton::Bone& b : sk.bones()) {
    // A bone extends along its own x axis, so its tip lies at its length there; the dot below
    // marks its origin.
    const engine::Vec2 tip = b.LocalToWorld({b.data->length, 0});
    SDL_SetRenderDrawColor(r, 40, 200, 255, 255);
    SDL_RenderDrawLine(r, static_cast<int>(cell.Px(b.worldX)), static_cast<int>(cell.Py(b.worldY)),
                       static_cast<int>(cell.Px(tip.x)), static_cast<int>(cell.Py(tip.y)));
    SDL_SetRenderDrawColor(r, 255, 90, 40, 255);
    SDL_Rect dot{static_cast<int>(cell.Px(b.worldX)) - 1, static_cast<int>(cell.Py(b.worldY)) - 1, 3, 3};
    SDL_RenderFillRect(r, &dot);
  }
}

void DrawText(SDL_Renderer* r, TTF_Font* font, const std::string& text, int x, int y, SDL_Color color) {
  // A missing font only costs the labels; the frames are still drawn.
  if (!font || text.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), color);
  if (!s) return;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_Rect dst{x, y, s->w, s->h};
  SDL_RenderCopy(r, t, nullptr, &dst);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(s);
}

// Given times win over the frame count. Otherwise both ends are included: 5 frames over 2 s give
// 0, 0.5, 1, 1.5 and 2. A single frame is taken at 0, as the division would otherwise be by zero.
std::vector<float> FrameTimes(const SheetOptions& o, float duration) {
  if (!o.times.empty()) return o.times;
  std::vector<float> out;
  for (int i = 0; i < o.frames; ++i) out.push_back(o.frames == 1 ? 0 : duration * static_cast<float>(i) / static_cast<float>(o.frames - 1));
  return out;
}

std::string Fmt(float t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(t));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  SheetOptions o;
  std::string error;
  if (!ParseSheetOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "contactsheet: %s\n%s", error.c_str(), kSheetUsage);
    // 2 is for a bad command line; the failures after it return 1.
    return 2;
  }
  std::ifstream in(o.skeletonPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "contactsheet: cannot read %s\n", o.skeletonPath.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto data = skeleton::LoadSkeletonData(text.str(), &error);
  if (!data) {
    std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
    return 1;
  }
  if (o.animations.empty())
    for (const auto& a : data->animations) o.animations.push_back(a.name);
  // All names are checked before anything is drawn, and the drawing loop relies on it: it uses
  // FindAnimation's result without testing for null.
  for (const auto& name : o.animations)
    if (!data->FindAnimation(name)) {
      std::fprintf(stderr, "contactsheet: %s has no animation '%s'\n", o.skeletonPath.c_str(), name.c_str());
      return 1;
    }
  size_t columns = o.times.empty() ? static_cast<size_t>(o.frames) : o.times.size();
  const int rowH = o.cell + kLabelHeight;
  // With 3 animations, 8 frames and a cell of 200 this is 1600 by 3 * 218 = 654 pixels.
  const int width = static_cast<int>(columns) * o.cell, height = static_cast<int>(o.animations.size()) * rowH;

  // The renderer draws into this surface and the PNG is saved from it, so it must outlive the
  // renderer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    std::fprintf(stderr, "contactsheet: no software renderer: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Init();
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 236, 232, 222, 255);
  SDL_RenderClear(r);

  skeleton::DrawList list;
  for (size_t row = 0; row < o.animations.size(); ++row) {
    const auto* anim = data->FindAnimation(o.animations[row]);
    // Each row starts from a fresh skeleton and state, so no pose carries over from the row
    // before.
    skeleton::Skeleton sk(data);
    sk.flipX = o.flip;
    if (!o.skin.empty() && !sk.SetSkin(o.skin)) return 1;
    skeleton::AnimationState state(data);
    // Plays once, with the end time pushed far beyond the duration so that the track does not end
    // before the last frame is taken.
    state.SetAnimation(0, anim->name, false)->endTime = 1e9f;
    const auto times = FrameTimes(o, anim->duration);
    float now = 0;
    const int y0 = static_cast<int>(row) * rowH;
    DrawText(r, font, anim->name + "  (" + Fmt(anim->duration) + " s)", 4, y0 + 2, {20, 20, 20, 255});
    for (size_t col = 0; col < times.size(); ++col) {
      // Update takes a step, not a moment: times 0, 0.5 and 0.75 give no step, then 0.5, then
      // 0.25.
      if (times[col] > now) state.Update(times[col] - now);
      now = std::max(now, times[col]);
      // Order matters: Apply sets the pose, and UpdateWorldTransform turns it into the world
      // positions that drawing reads.
      state.Apply(sk);
      sk.UpdateWorldTransform();
      const Cell cell{static_cast<int>(col) * o.cell, y0 + kLabelHeight, o.cell};
      SDL_SetRenderDrawColor(r, 200, 196, 186, 255);
      SDL_Rect frame{cell.x0, cell.y0, cell.size, cell.size};
      SDL_RenderDrawRect(r, &frame);
      DrawSkeleton(r, sk, cell, o.bones, list);
      DrawText(r, font, "t=" + Fmt(times[col]), cell.x0 + 3, cell.y0 + 2, {90, 90, 90, 255});
    }
  }
  // SDL may still hold queued drawing; presenting flushes it into the surface before the PNG is
  // written.
  SDL_RenderPresent(r);
  // The result is kept so that the cleanup below runs on success and failure alike.
  const int saved = IMG_SavePNG(surface, o.outPath.c_str());
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  if (saved != 0) {
    std::fprintf(stderr, "contactsheet: could not write %s: %s\n", o.outPath.c_str(), IMG_GetError());
    return 1;
  }
  std::printf("wrote %s (%zu animations x %zu frames)\n", o.outPath.c_str(), o.animations.size(), columns);
  return 0;
}
