/*
 * Small factory functions for interface nodes. Node creates a child object and pins its rectangle,
 * while Fill and Text add a picture or a label to an object that exists already. TextNode and
 * ButtonNode combine these steps and return the component that the caller is likely to change or
 * wire up.
 */
#include "game/scenes/InterfaceKit.h"

namespace kit {

engine::GameObject& Node(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 offset) {
  engine::GameObject& o = engine::GameObject::Create(name, &parent.transform());
  o.AddComponent<ui::UiRect>().PinTo(anchor, size, offset);
  return o;
}

// Adds a new Image on each call instead of recolouring an existing one, so call it once per
// object.
ui::Image& Fill(engine::GameObject& o, engine::Color color) {
  auto& image = o.AddComponent<ui::Image>();
  image.color = color;
  return image;
}

ui::Label& Text(engine::GameObject& o, const std::string& text, float fontSize, engine::Color color,
                ui::Label::HorizontalAlign align) {
  auto& label = o.AddComponent<ui::Label>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetColor(color);
  // Callers choose just the horizontal alignment; the vertical one is fixed to the middle.
  label.SetAlignment(align, ui::Label::VerticalAlign::Middle);
  return label;
}

ui::Label& TextNode(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset, engine::Color color,
                    ui::Label::HorizontalAlign align) {
  return Text(Node(parent, name, anchor, size, offset), text, fontSize, color, align);
}

ui::Button& ButtonNode(engine::GameObject& parent, const std::string& name, const std::string& caption,
                       engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset, engine::Color color,
                       std::function<void()> onClick, float fontSize) {
  engine::GameObject& o = Node(parent, name, anchor, size, offset);
  Fill(o, color);
  // The caption sits on a child, apart from the button's own Image. It is created without Node, so
  // nothing here pins its rectangle.
  engine::GameObject& label = engine::GameObject::Create("Label", &o.transform());
  Text(label, caption, fontSize);
  auto& button = o.AddComponent<ui::Button>();
  button.AddListener(std::move(onClick));
  return button;
}

}  // namespace kit
