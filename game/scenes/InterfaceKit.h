#pragma once
// Small builders for interface content in the fight's look: dark translucent plates, cream
// text, warm buttons. Sizes and offsets are canvas units of a 1280 x 720 screen.
#include <functional>
#include <string>

#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace kit {

inline const engine::Color kPlate{0.07f, 0.06f, 0.09f, 0.82f};
inline const engine::Color kCream{0.98f, 0.94f, 0.88f, 1};
inline const engine::Color kMuted{0.78f, 0.73f, 0.70f, 1};
inline const engine::Color kGold{1.0f, 0.82f, 0.3f, 1};
inline const engine::Color kSoul{0.76f, 0.62f, 1.0f, 1};
inline const engine::Color kAccent{0.86f, 0.47f, 0.24f, 1};
inline const engine::Color kButton{0.24f, 0.21f, 0.27f, 0.95f};

// A child object with a rectangle pinned at `anchor` (fractions of the parent) and moved by
// `offset` from it; the pivot is the anchor too.
engine::GameObject& Node(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 offset = {});
// A plain tint over the object's rectangle.
ui::Image& Fill(engine::GameObject& o, engine::Color color);
// A text filling `o`'s rectangle.
ui::Label& Text(engine::GameObject& o, const std::string& text, float fontSize, engine::Color color = kCream,
                ui::Label::HorizontalAlign align = ui::Label::HorizontalAlign::Center);
// A child text element.
ui::Label& TextNode(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset, engine::Color color = kCream,
                    ui::Label::HorizontalAlign align = ui::Label::HorizontalAlign::Center);
// A button with a caption; `onClick` runs on each press.
ui::Button& ButtonNode(engine::GameObject& parent, const std::string& name, const std::string& caption,
                       engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset, engine::Color color,
                       std::function<void()> onClick, float fontSize = 26);
// Makes `o` a popup of type T, built hidden (alpha 0; its first frame switches it off).
template <class T = PopUp>
T& MakePopup(engine::GameObject& o);

}  // namespace kit

#include "platform/ui/CanvasGroup.h"

template <class T>
T& kit::MakePopup(engine::GameObject& o) {
  o.AddComponent<ui::CanvasGroup>().SetAlpha(0);
  return o.AddComponent<T>();
}
