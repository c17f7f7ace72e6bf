#pragma once
// A text on the interface. The text may carry colour tags ("<color=#ff0000>red</color>"); the
// renderer draws them, game code only sets the text.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

class Label : public engine::Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  engine::Color color() const { return color_; }
  void SetColor(engine::Color c) { color_ = c; }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  // The text with colour tags removed, as a player reads it.
  std::string plainText() const;
  // Bumped on every change so the renderer re-lays out only what changed.
  unsigned revision() const { return revision_; }

 private:
  std::string text_;
  engine::Color color_ = engine::Color::white();
  float fontSize_ = 32;
  unsigned revision_ = 0;
};

}  // namespace ui
