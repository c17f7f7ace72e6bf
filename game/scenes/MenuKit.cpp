/*
 * Implements the building blocks with which the scenes assemble their interface. Most helpers go
 * the same way: Node creates a child, Pin or Fill gives it a rectangle, and Picture or Text adds
 * what is drawn; buttons, panels and chips are combinations of these. They return references to
 * what they made, so that callers can adjust it or keep it.
 */
#include "game/scenes/MenuKit.h"

#include "game/core/AudioManager.h"
#include "game/core/Translator.h"
#include "platform/ui/Canvas.h"

namespace menu {

using engine::GameObject;
using engine::Vec2;

GameObject& Node(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

// The root is active from the start. A scene whose components need their fields set first has to
// deactivate it before adding them.
GameObject& CanvasRoot(const std::string& name, int order) {
  GameObject& root = GameObject::Create(name);
  root.AddComponent<ui::Canvas>().sortingOrder = order;
  return root;
}

ui::UiRect& Pin(GameObject& o, Vec2 corner, Vec2 size, Vec2 offset) {
  auto* rect = o.GetComponent<ui::UiRect>();
  // An existing rectangle is reused, so an object can be pinned again or switched between Pin and
  // Fill without getting a second one.
  if (!rect) rect = &o.AddComponent<ui::UiRect>();
  rect->PinTo(corner, size, offset);
  return *rect;
}

ui::UiRect& Fill(GameObject& o, float inset) {
  auto* rect = o.GetComponent<ui::UiRect>();
  if (!rect) rect = &o.AddComponent<ui::UiRect>();
  rect->Stretch(inset);
  return *rect;
}

ui::Image& Picture(GameObject& o, engine::Color color, const std::string& sprite) {
  // Unlike Pin, this adds a new component on every call, so use it once per object.
  auto& image = o.AddComponent<ui::Image>();
  image.color = color;
  image.sprite = sprite;
  return image;
}

ui::Label& Text(GameObject& o, const std::string& text, float size, engine::Color color,
                ui::Label::HorizontalAlign align) {
  auto& label = o.AddComponent<ui::Label>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(align, ui::Label::VerticalAlign::Middle);
  return label;
}

ui::Label& TextAt(GameObject& parent, const std::string& name, const std::string& text, float size,
                  engine::Color color, Vec2 corner, Vec2 box, Vec2 offset, ui::Label::HorizontalAlign align) {
  GameObject& o = Node(parent, name);
  Pin(o, corner, box, offset);
  return Text(o, text, size, color, align);
}

ui::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption, Style style,
                       Vec2 corner, Vec2 size, Vec2 offset, std::function<void()> onClick, const char* sprite,
                       float captionSize) {
  GameObject& o = Node(parent, name);
  Pin(o, corner, size, offset);
  const bool round = style == Style::Round;
  const engine::Color tint = style == Style::Primary ? colors::kAccent : colors::kButton;
  // An explicit sprite wins over the style's own picture; the style still decides the tint and the
  // caption's colour.
  Picture(o, tint, sprite ? sprite : round ? kRoundSprite : kButtonSprite);
  auto& button = o.AddComponent<ui::Button>();
  button.AddListener([] {
    if (AudioManager* audio = AudioManager::instance.get()) audio->playButtonSound();
  });
  button.AddListener(std::move(onClick));
  // The caption sits on the button's face, above its lip.
  GameObject& face = Node(o, "Caption");
  auto& rect = Fill(face);
  // Set after Fill, which stretches the rectangle over the whole button. On a button 100 high the
  // caption's area then begins 8 units above the bottom.
  rect.anchorMin = {0, 0.08f};
  // Without a given size, a round button 60 high gets a symbol of 30 and an ordinary one 100 high
  // gets text of 42.
  const float textSize = captionSize > 0 ? captionSize : round ? size.y * 0.5f : size.y * 0.42f;
  Text(face, caption, textSize, style == Style::Primary ? colors::kInk : colors::kPaper);
  return button;
}

GameObject& Panel(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size, Vec2 offset, const char* sprite,
                  engine::Color color) {
  GameObject& panel = Node(parent, name);
  // The pivot ends up at `corner` too; a caller that wants to place the panel by its centre has to
  // set the pivot afterwards.
  Pin(panel, corner, size, offset);
  Picture(panel, color, sprite);
  return panel;
}

GameObject& Board(GameObject& parent, const std::string& name, Vec2 size, const char* sprite) {
  return Panel(parent, name, {0.5f, 0.5f}, size, {}, sprite);
}

GameObject& DimmedPopupRoot(GameObject& canvas, const std::string& name) {
  GameObject& root = Node(canvas, name);
  Fill(root);
  Picture(root, colors::kDim);
  root.SetActive(false);
  return root;
}

ui::CanvasGroup& HiddenGroup(GameObject& o) {
  auto& group = o.AddComponent<ui::CanvasGroup>();
  group.SetAlpha(0);
  // Alpha 0 only makes the popup unseen; these two keep it from taking input meant for what lies
  // beneath. The object itself stays active, unlike a DimmedPopupRoot.
  group.SetBlocksRaycasts(false);
  group.SetInteractable(false);
  return group;
}

ui::Label& Chip(GameObject& parent, const std::string& name, const std::string& symbol, engine::Color symbolColor,
                Vec2 corner, Vec2 offset) {
  constexpr Vec2 kSize{200, 50};  // 4 : 1, as the picture
  GameObject& chip = Node(parent, name);
  Pin(chip, corner, kSize, offset);
  Picture(chip, colors::kBoard, kButtonSprite);
  TextAt(chip, "Symbol", symbol, 28, symbolColor, {0, 0.5f}, {50, 46}, {8, 2});
  GameObject& amount = Node(chip, "Amount");
  auto& rect = Fill(amount);
  // On the 200-unit chip the number's area runs from 52 to 184. It is right-aligned, so its last
  // digit stays in place as the number grows.
  rect.anchorMin = {0.26f, 0.08f};
  rect.anchorMax = {0.92f, 1};
  return Text(amount, "0", 26, colors::kPaper, ui::Label::HorizontalAlign::Right);
}

// The lookup happens at the call, so text already put into a label is not changed by a later
// switch of language here.
std::string T(const char* key) { return Translator::TranslateText(key); }

}  // namespace menu
