#pragma once
// What the items and packs screens share on top of the menu kit: buttons that answer every tap
// (a dip and the button sound, a dimmed look while they cannot be pressed), the screen's header,
// and popup boards over a dimmed screen with a title and a close button.
#include <functional>
#include <string>

#include "game/scenes/MenuKit.h"

namespace shopkit {

// A menu button (MenuKit's MakeButton) that dips when pressed and dims while disabled.
ui::Button& Button(engine::GameObject& parent, const std::string& name, const std::string& caption, menu::Style style,
                   engine::Vec2 corner, engine::Vec2 size, engine::Vec2 offset, std::function<void()> onClick,
                   const char* sprite = nullptr, float captionSize = 0);
// The back button "<root>/BackButton" and the title in the top left corner, the souls and jades
// counters in the top right corner. Add the settings (ShellScene::AddSettings) last.
void Header(engine::GameObject& root, const std::string& title, std::function<void()> back);

struct Board {
  engine::GameObject& popup;  // the popup's object: fills the screen over a dim
  engine::GameObject& board;  // the board in its middle
  ui::Label& title;
};
// A hidden popup `name` of type T under `canvas`: a dim over the screen, a board of `size`
// (kPanelSprite), its title at the top and the close button "<name>/CloseButton" at the top right,
// which calls the popup's Close.
template <class T>
std::pair<T*, Board> PopupBoard(engine::GameObject& canvas, const std::string& name, engine::Vec2 size,
                                engine::Vec2 offset = {});
// A label left of a symbol: "✦ 1.000" style price lines; returns the number's label.
ui::Label& Price(engine::GameObject& parent, const std::string& name, const std::string& symbol, engine::Color symbolColor,
                 engine::Vec2 corner, engine::Vec2 offset, float size = 40);

}  // namespace shopkit

#include "game/scenes/ShopKit.inl"
