#pragma once
// A text on the interface. The text may carry colour tags ("<color=#ff0000>red</color>", see
// ColorTags.h); the renderer draws them, game code only sets the text. The text is drawn
// `fontSize` canvas units high, broken into lines at line breaks and between words where a line
// would be wider than the element's rectangle, and aligned in that rectangle.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

class Label : public engine::Component {
 public:
  enum class HorizontalAlign { Left, Center, Right };
  enum class VerticalAlign { Top, Middle, Bottom };

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  engine::Color color() const { return color_; }
  // The colour of the text outside colour tags.
  void SetColor(engine::Color c) { color_ = c; }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  HorizontalAlign horizontalAlign() const { return horizontal_; }
  VerticalAlign verticalAlign() const { return vertical_; }
  // Where the lines sit in the rectangle; each line is aligned on its own horizontally.
  void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
  }
  // The text with colour tags removed, as a player reads it.
  std::string plainText() const;
  // Bumped on every change of the text, so the renderer lays out again only what changed.
  unsigned revision() const { return revision_; }

 private:
  std::string text_;
  engine::Color color_ = engine::Color::white();
  float fontSize_ = 32;
  HorizontalAlign horizontal_ = HorizontalAlign::Center;
  VerticalAlign vertical_ = VerticalAlign::Middle;
  unsigned revision_ = 0;
};

}  // namespace ui
