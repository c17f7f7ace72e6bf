#include "platform/ui/Label.h"

namespace ui {

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ++revision_;
}

std::string Label::plainText() const {
  std::string out;
  out.reserve(text_.size());
  for (size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '<' && (text_.compare(i, 7, "<color=") == 0 || text_.compare(i, 8, "</color>") == 0)) {
      const size_t end = text_.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += text_[i];
  }
  return out;
}

}  // namespace ui
