/*
 * Breaks coloured runs into lines and places the pieces of each line. BreakLines cuts the runs
 * into bits of spaces or non-spaces and feeds them to a LineBuilder, which holds back the latest
 * spaces and word until the word ends, since only then is it known whether they fit. Finished
 * lines are merged by colour and measured again for their positions.
 */
#include "platform/ui/TextLayout.h"

namespace ui {
namespace {

// A stretch of one colour that is all spaces or holds none.
struct Bit {
  std::string text;
  engine::Color color;
};

// `spaces_` are taken to stand before `word_`, so EndWord must be called before AddSpace whenever
// a word is pending.
class LineBuilder {
 public:
  LineBuilder(float maxWidth, const MeasureText& measure) : maxWidth_(maxWidth), measure_(measure) {}

  void AddSpace(const Bit& b) { spaces_.push_back(b); }
  void AddWordBit(const Bit& b) { word_.push_back(b); }

  // Ends the word being built: it joins this line, or opens the next one when it does not fit.
  void EndWord() {
    if (word_.empty()) return;
    const float spaces = Width(spaces_), word = Width(word_);
    // At x 60 with width 100, a space of 10 and a word of 40 make 110, so the word opens a new
    // line and x becomes 40. A word on an empty line stays there however wide it is, and a
    // `maxWidth` of 0 or less turns wrapping off.
    if (maxWidth_ > 0 && !line_.empty() && x_ + spaces + word > maxWidth_) {
      Break();
      spaces_.clear();
      x_ += word;
    } else {
      x_ += spaces + word;
    }
    for (auto* part : {&spaces_, &word_}) {
      line_.insert(line_.end(), part->begin(), part->end());
      part->clear();
    }
  }

  void EndLine() {
    EndWord();
    // EndWord leaves spaces pending when no word follows them, so trailing ones are dropped here.
    spaces_.clear();
    Break();
  }

  std::vector<TextLine> Finish() {
    // Closes the last line even if nothing is on it: empty text gives one empty line, and so does
    // a final line break.
    EndLine();
    return std::move(lines_);
  }

 private:
  void Break() {
    lines_.push_back(Merge(line_));
    line_.clear();
    x_ = 0;
  }

  float Width(const std::vector<Bit>& bits) const {
    float w = 0;
    for (const Bit& b : bits) w += measure_(b.text);
    return w;
  }

  TextLine Merge(const std::vector<Bit>& bits) const {
    TextLine line;
    for (const Bit& b : bits) {
      if (!line.pieces.empty() && line.pieces.back().color == b.color) line.pieces.back().text += b.text;
      else line.pieces.push_back({b.text, b.color, 0});
    }
    for (TextLine::Piece& p : line.pieces) {
      p.x = line.width;
      // Measures the merged text as a whole, so kerning across joined bits counts; the sum can
      // differ from `x_`.
      line.width += measure_(p.text);
    }
    return line;
  }

  float maxWidth_;
  // Held by reference, so the function must outlive the builder.
  const MeasureText& measure_;
  std::vector<Bit> line_, spaces_, word_;
  float x_ = 0;
  std::vector<TextLine> lines_;
};

}  // namespace

std::vector<TextLine> BreakLines(const std::vector<TextRun>& runs, float maxWidth, const MeasureText& measure) {
  LineBuilder builder(maxWidth, measure);
  for (const TextRun& run : runs) {
    size_t i = 0;
    while (i < run.text.size()) {
      const char c = run.text[i];
      if (c == '\n') {
        builder.EndLine();
        ++i;
        continue;
      }
      const bool space = c == ' ';
      size_t j = i;
      while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
      Bit bit{run.text.substr(i, j - i), run.color};
      if (space) {
        builder.EndWord();
        builder.AddSpace(bit);
      } else {
        // The end of a run does not end the word, so a word whose colour changes midway is never
        // split there.
        builder.AddWordBit(bit);
      }
      i = j;
    }
  }
  return builder.Finish();
}

}  // namespace ui
