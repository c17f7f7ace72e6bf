#pragma once
// Breaking coloured text into lines: at every line break, and between words where a line would
// grow wider than the room given. Measuring is the caller's (it knows the font).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ColorTags.h"

namespace ui {

struct TextLine {
  struct Piece {
    std::string text;
    engine::Color color;
    float x = 0;  // pixels from the line's start
  };
  std::vector<Piece> pieces;  // neighbours of one colour merged
  float width = 0;            // pixels
};

// Width in pixels of a piece of text.
using MeasureText = std::function<float(std::string_view)>;

// The lines of `runs`. With `maxWidth` above 0 a line breaks before a word that would end past
// it (a word wider than that stands alone on its line) and loses the spaces at the break. Every
// line break makes a line, so "a\n\nb" has three lines.
std::vector<TextLine> BreakLines(const std::vector<TextRun>& runs, float maxWidth, const MeasureText& measure);

}  // namespace ui
