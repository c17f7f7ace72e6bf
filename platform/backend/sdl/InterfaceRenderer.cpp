#include "platform/backend/sdl/InterfaceRenderer.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/backend/sdl/Painter.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/Label.h"

namespace backend::sdl {
namespace {

engine::Color Faded(engine::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Where a block of w × h pixels sits in `rect` (origin bottom left) for the label's alignment:
// its top left corner, in target pixels (origin top left), on whole pixels so letters stay sharp.
engine::Vec2 BlockCorner(const ui::Label& label, const ui::Rect& rect, int w, int h, int height) {
  using H = ui::Label::HorizontalAlign;
  using V = ui::Label::VerticalAlign;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float x = label.horizontalAlign() == H::Left    ? rect.x
                  : label.horizontalAlign() == H::Right ? rect.xMax() - fw
                                                        : rect.x + (rect.width - fw) / 2;
  const float top = label.verticalAlign() == V::Top      ? rect.yMax()
                    : label.verticalAlign() == V::Bottom ? rect.y + fh
                                                         : rect.y + (rect.height + fh) / 2;
  return {std::round(x), std::round(static_cast<float>(height) - top)};
}

// The rectangle with its edges moved to the nearest pixel boundaries. Pictures on whole pixels
// have crisp edges, and the software renderer (screenshots) drops some textured quads whose
// corners fall between pixels, as a canvas scaled to a screen between its sizes puts them.
ui::Rect OnWholePixels(const ui::Rect& r) {
  const float x = std::round(r.x), y = std::round(r.y);
  return {x, y, std::round(r.xMax()) - x, std::round(r.yMax()) - y};
}

}  // namespace

InterfaceRenderer::InterfaceRenderer(SDL_Renderer* renderer, TextureCache& pictures)
    : renderer_(renderer), pictures_(pictures), pages_(renderer, pictures.maxSide()), labels_(renderer, pages_) {}

InterfaceRenderer::~InterfaceRenderer() {
  for (auto& [path, p] : pictureEntries_) {
    if (p.kept) SDL_FreeSurface(p.kept);
    if (p.own) SDL_DestroyTexture(p.own);
  }
}

const InterfaceRenderer::Picture* InterfaceRenderer::GetPicture(const std::string& path) {
  auto it = pictureEntries_.find(path);
  if (it == pictureEntries_.end()) {
    if (missing_.count(path)) return nullptr;
    Picture p;
    SDL_Surface* decoded = pictures_.LoadSurface(path, p.width, p.height);
    SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    if (!rgba) {
      missing_[path] = true;
      return nullptr;
    }
    if (rgba->w <= AtlasPages::kMaxPiece && rgba->h <= AtlasPages::kMaxPiece) {
      p.kept = rgba;
    } else {
      p.own = SDL_CreateTextureFromSurface(renderer_, rgba);
      SDL_FreeSurface(rgba);
      if (!p.own) {
        missing_[path] = true;
        return nullptr;
      }
      SDL_SetTextureBlendMode(p.own, SDL_BLENDMODE_BLEND);
      p.region = {p.own};
    }
    it = pictureEntries_.emplace(path, p).first;
  }
  Picture& p = it->second;
  if (p.kept && (!p.region.texture || p.generation != pages_.generation())) {
    const auto placed = pages_.Place(p.kept);
    if (!placed) {
      // The renderer made no page: a texture of its own after all.
      p.own = SDL_CreateTextureFromSurface(renderer_, p.kept);
      SDL_FreeSurface(p.kept);
      p.kept = nullptr;
      if (!p.own) return nullptr;
      SDL_SetTextureBlendMode(p.own, SDL_BLENDMODE_BLEND);
      p.region = {p.own};
      return &p;
    }
    p.region = *placed;
    p.generation = pages_.generation();
  }
  return &p;
}

void InterfaceRenderer::Draw(Painter& painter, int width, int height) {
  // A reset of the pages overwrites what earlier pieces of this frame were drawn from.
  pages_.SetBeforeReset([&painter] { painter.Flush(); });
  ui::LayOutInterface(width, height, layout_);
  for (const ui::LaidOutElement& e : layout_) {
    if (!(e.alpha > 0)) continue;
    for (const auto& c : e.object->components()) {
      if (!c->enabled()) continue;
      if (const auto* image = dynamic_cast<const ui::Image*>(c.get())) DrawImage(painter, *image, e, height);
      else if (const auto* label = dynamic_cast<const ui::Label*>(c.get())) DrawLabel(painter, *label, e, height);
    }
  }
  labels_.Sweep();
  pages_.SetBeforeReset(nullptr);
}

void InterfaceRenderer::DrawImage(Painter& painter, const ui::Image& image, const ui::LaidOutElement& at, int height) {
  const Picture* picture = nullptr;
  if (!image.sprite.empty() && !(picture = GetPicture(image.sprite))) return;
  std::optional<AtlasPages::Region> region;
  if (picture) region = picture->region;
  else region = pages_.White();  // a plain tint batches with the pictures of the page
  ui::Rect rect = at.rect;
  if (picture && image.preserveAspect && picture->height > 0)
    rect = ui::FitAspect(rect, static_cast<float>(picture->width) / static_cast<float>(picture->height));
  ui::BuildImageMesh(OnWholePixels(rect), image.fillMethod, image.fillAmount(), mesh_);
  points_.clear();
  for (const auto& v : mesh_.vertices) {
    const engine::Vec2 p = at.turn.turned() ? at.turn.Apply(v.position) : v.position;
    points_.push_back({{p.x, static_cast<float>(height) - p.y}, region ? region->At(v.uv) : v.uv});
  }
  painter.Triangles(region ? region->texture : nullptr, points_, mesh_.indices, Faded(image.color, at.alpha));
}

void InterfaceRenderer::DrawLabel(Painter& painter, const ui::Label& label, const ui::LaidOutElement& at, int height) {
  const int pixels = static_cast<int>(std::lround(label.fontSize() * at.unitsToPixels.y));
  const int room = at.rect.width >= 1 ? static_cast<int>(std::floor(at.rect.width)) : 0;
  const LabelTextures::Text* text = labels_.Get(label, pixels, room);
  if (!text) return;
  const engine::Vec2 tl = BlockCorner(label, at.rect, text->width, text->height, height);
  const float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
  std::array<engine::Vec2, 4> corners{tl, tl + engine::Vec2{w, 0}, tl + engine::Vec2{w, h}, tl + engine::Vec2{0, h}};
  if (at.turn.turned()) {
    const float flip = static_cast<float>(height);  // the target's rows run downwards
    for (engine::Vec2& c : corners) {
      const engine::Vec2 p = at.turn.Apply({c.x, flip - c.y});
      c = {p.x, flip - p.y};
    }
  }
  painter.Quad(text->region.texture, corners, Faded(engine::Color::white(), at.alpha), text->region.uvMin,
               text->region.uvMax);
}

}  // namespace backend::sdl
