/*
 * Leaves the revision alone when the text is unchanged, and gets the plain form by joining the
 * parsed runs.
 */
#include "platform/ui/Label.h"

#include "platform/ui/ColorTags.h"

namespace ui {

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ++revision_;
}

std::string Label::plainText() const {
  std::string out;
  for (const TextRun& run : ParseColorTags(text_, color_)) out += run.text;
  return out;
}

}  // namespace ui
