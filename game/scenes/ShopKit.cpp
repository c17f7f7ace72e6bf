/*
 * Builds the pieces the shop screens share from the menu kit's helpers. Button adds the press
 * feedback, and Header and CloseButton go through it, so their taps are answered the same way.
 * BoardFrame hands its board and title back through the reference parameters, while Price returns
 * the label its caller fills in.
 */
#include "game/scenes/ShopKit.h"

#include "game/scenes/ShellScene.h"
#include "game/ui/PressFeedback.h"

namespace shopkit {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr float kMargin = 24;
constexpr float kSettingsSize = 60;

ui::Button& Button(GameObject& parent, const std::string& name, const std::string& caption, Style style, Vec2 corner,
                   Vec2 size, Vec2 offset, std::function<void()> onClick, const char* sprite, float captionSize) {
  ui::Button& button = MakeButton(parent, name, caption, style, corner, size, offset, std::move(onClick), sprite,
                                  captionSize);
  auto& feedback = button.gameObject().AddComponent<PressFeedback>();
  feedback.button = &button;
  feedback.face = button.gameObject().GetComponent<ui::Image>();
  // The listener keeps a Ref and checks it at each tap, so it does nothing once the feedback is
  // gone.
  engine::Ref<PressFeedback> ref(&feedback);
  button.AddListener([ref] {
    if (PressFeedback* f = ref.get()) f->Pressed();
  });
  return button;
}

void Header(GameObject& root, const std::string& title, std::function<void()> back) {
  Button(root, "BackButton", "\u25C0", Style::Round, {0, 1}, {60, 60}, {kMargin, -kMargin}, std::move(back));
  // The title starts at 24 + 60 + 20 = 104 units, which leaves a gap of 20 after the back button.
  ui::Label& heading = TextAt(root, "Title", title, 52, colors::kInk, {0, 1}, {400, 64}, {kMargin + 60 + 20, -22});
  heading.SetAlignment(ui::Label::HorizontalAlign::Left, ui::Label::VerticalAlign::Middle);
  // Keeps 24 + 60 + 16 = 100 units free on the right for the settings button, which the caller
  // adds.
  ShellScene::AddCounters(root, kMargin + kSettingsSize + 16);
}

void BoardFrame(GameObject& root, GameObject*& board, ui::Label*& title, Vec2 size, Vec2 offset) {
  GameObject& dim = Node(root, "Dim");
  Fill(dim);
  Picture(dim, colors::kDim);
  board = &Panel(root, "Board", {0.5f, 0.5f}, size, offset, kPanelSprite);
  // The title leaves 70 units free at either side, because the close button reaches 66 units in
  // from the board's edge.
  title = &TextAt(*board, "Title", "", 38, colors::kPaper, {0.5f, 1}, {size.x - 140, 60}, {0, -30});
}

// A child of the root, not of the board, so `size` and `offset` must be the ones given to
// BoardFrame.
void CloseButton(GameObject& root, Vec2 size, Vec2 offset, std::function<void()> close) {
  Button(root, "CloseButton", "\u2715", Style::Round, {0.5f, 0.5f}, {60, 60},
         {offset.x + size.x / 2 - 36, offset.y + size.y / 2 - 36}, std::move(close));
}

ui::Label& Price(GameObject& parent, const std::string& name, const std::string& symbol, engine::Color symbolColor,
                 Vec2 corner, Vec2 offset, float size) {
  GameObject& line = Node(parent, name);
  Pin(line, corner, {320, size * 1.4f}, offset);
  TextAt(line, "Symbol", symbol, size, symbolColor, {0.5f, 0.5f}, {size * 1.2f, size * 1.3f}, {-size * 1.6f, 0});
  // At size 40 the symbol's box ends at -40 and this one starts at -34; the gap shrinks with the
  // size.
  ui::Label& amount = TextAt(line, "Amount", "", size, colors::kPaper, {0.5f, 0.5f}, {240, size * 1.3f},
                             {size * 0.4f + 70, 0}, ui::Label::HorizontalAlign::Left);
  return amount;
}

}  // namespace shopkit
