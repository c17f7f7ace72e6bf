#pragma once
// The building blocks of every screen's interface: canvases, placed rectangles, tinted pictures,
// labels, buttons, boards and hidden popups in the game's one look (dark rounded boards and warm
// accents over the light landscape of the fight). Sizes are interface units of a 1280 x 720 layout.
#include <functional>
#include <string>

#include "game/ui/PopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace menu {

namespace colors {
inline constexpr engine::Color kInk{0.13f, 0.14f, 0.17f, 1};          // dark text on light ground
inline constexpr engine::Color kPaper{0.96f, 0.94f, 0.89f, 1};        // light text on boards
inline constexpr engine::Color kMuted{0.72f, 0.70f, 0.66f, 1};        // secondary text on boards
inline constexpr engine::Color kBoard{0.12f, 0.11f, 0.14f, 1};        // panels
inline constexpr engine::Color kPlate{0.12f, 0.11f, 0.14f, 0.9f};     // boards over the running fight
inline constexpr engine::Color kButton{0.19f, 0.18f, 0.22f, 0.95f};   // ordinary buttons
inline constexpr engine::Color kAccent{0.96f, 0.70f, 0.24f, 1};       // the main action
inline constexpr engine::Color kSash{0.77f, 0.19f, 0.17f, 1};         // the fighter's red
inline constexpr engine::Color kOn{0.36f, 0.70f, 0.42f, 1};           // a switch that is on
inline constexpr engine::Color kOff{0.38f, 0.37f, 0.40f, 1};          // a switch that is off
inline constexpr engine::Color kSoul{0.62f, 0.82f, 1.0f, 1};
inline constexpr engine::Color kJade{0.45f, 0.86f, 0.60f, 1};
inline constexpr engine::Color kStar{1.0f, 0.82f, 0.30f, 1};
inline constexpr engine::Color kDim{0.05f, 0.05f, 0.07f, 0.6f};       // behind a popup
}  // namespace colors

inline constexpr const char* kButtonSprite = "Sprites/UiButton";  // 4 : 1
inline constexpr const char* kRoundSprite = "Sprites/UiRound";    // 1 : 1
inline constexpr const char* kPanelSprite = "Sprites/UiPanel";    // 16 : 13
inline constexpr const char* kCardSprite = "Sprites/UiCard";      // 5 : 2
inline constexpr const char* kTitleSprite = "Sprites/UiTitle";    // 10 : 3
inline constexpr const char* kKeySprite = "Sprites/UiKey";        // 2 : 1, short buttons in a row
inline constexpr const char* kTileSprite = "Sprites/UiTile";      // 43 : 32, a choice with a symbol
inline constexpr const char* kBannerSprite = "Sprites/UiBanner";  // 5 : 1, notices and offers
inline constexpr const char* kSheetSprite = "Sprites/UiSheet";    // 29 : 30, the game-over card
inline constexpr const char* kMedalSprite = "Sprites/UiMedal";    // 1 : 1, a reward
// A world sprite, 6.4 world units square, that backs a 380 x 600 unit frame when stretched over it.
inline constexpr const char* kShowcaseSprite = "Sprites/UiShowcase";
inline constexpr float kShowcaseSpriteSize = 6.4f;

enum class Style { Primary, Secondary, Round };

// A new object under `parent`.
engine::GameObject& Node(engine::GameObject& parent, const std::string& name);
// A root object with a canvas drawn at `order` (higher on top).
engine::GameObject& CanvasRoot(const std::string& name, int order);
// Pins `o` at `corner` of its parent (both anchors and pivot there), `size` large, `offset` away.
ui::UiRect& Pin(engine::GameObject& o, engine::Vec2 corner, engine::Vec2 size, engine::Vec2 offset = {});
// Makes `o` fill its parent, inset by `inset` on every side.
ui::UiRect& Fill(engine::GameObject& o, float inset = 0);
// A picture (a plain tint when `sprite` is empty) over the object's rectangle.
ui::Image& Picture(engine::GameObject& o, engine::Color color, const std::string& sprite = {});
// A label filling `o`.
ui::Label& Text(engine::GameObject& o, const std::string& text, float size, engine::Color color,
                ui::Label::HorizontalAlign align = ui::Label::HorizontalAlign::Center);
// A label on a new child `name` of `parent`, pinned as Pin does.
ui::Label& TextAt(engine::GameObject& parent, const std::string& name, const std::string& text, float size,
                  engine::Color color, engine::Vec2 corner, engine::Vec2 box, engine::Vec2 offset = {},
                  ui::Label::HorizontalAlign align = ui::Label::HorizontalAlign::Center);
// A button `name` under `parent` with its caption; a press plays the button sound, then `onClick`.
// Round buttons take a square `size` and a symbol as caption. `sprite` gives another button
// picture (kKeySprite, kTileSprite) for a size of its proportions; `captionSize` 0 sizes the
// caption by the button's height.
ui::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& caption, Style style,
                       engine::Vec2 corner, engine::Vec2 size, engine::Vec2 offset, std::function<void()> onClick,
                       const char* sprite = nullptr, float captionSize = 0);
// A board `name` pinned in `parent` as Pin does, drawn with `sprite` (whose proportions `size`
// should have) in `color`.
engine::GameObject& Panel(engine::GameObject& parent, const std::string& name, engine::Vec2 corner, engine::Vec2 size,
                          engine::Vec2 offset, const char* sprite, engine::Color color = colors::kBoard);
// A dark board `name` of `size` centred in `parent`, drawn with `sprite` (whose proportions
// `size` should have: kPanelSprite or kCardSprite).
engine::GameObject& Board(engine::GameObject& parent, const std::string& name, engine::Vec2 size,
                          const char* sprite = kPanelSprite);
// Hides `o` as a popup is built: alpha 0, passing input through, so that it is created at once
// and its first frame switches it off.
ui::CanvasGroup& HiddenGroup(engine::GameObject& o);
// A popup's root below `canvas`: it fills the canvas, dims what lies beneath and starts inactive,
// so that its fields are set before it wakes.
engine::GameObject& DimmedPopupRoot(engine::GameObject& canvas, const std::string& name);
// Makes `o` a hidden popup of type T.
template <class T = PopUp>
T& HiddenPopup(engine::GameObject& o) {
  HiddenGroup(o);
  return o.AddComponent<T>();
}
// A counter chip: a symbol in `symbolColor` and a number label (returned) on a dark bar.
ui::Label& Chip(engine::GameObject& parent, const std::string& name, const std::string& symbol,
                engine::Color symbolColor, engine::Vec2 corner, engine::Vec2 offset);
// The translation of `key`.
std::string T(const char* key);
// A button action that runs `f` on `component` while it exists.
template <class T>
std::function<void()> Bound(T& component, std::function<void(T&)> f) {
  engine::Ref<T> ref(&component);
  return [ref, f = std::move(f)] {
    if (T* c = ref.get()) f(*c);
  };
}

}  // namespace menu
