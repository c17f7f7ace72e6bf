#pragma once
// A one-line text entry: while focused it takes the text typed each frame (input::Input's
// inputString) and "Backspace", and writes the text into `label`. Focus turns the host's text
// entry on (on a phone that shows the on-screen keyboard); Blur, switching the field off or
// destroying it turns it off again. "Return" ends the entry: it blurs and runs `onSubmit`.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

namespace ui {

class TextField : public engine::Component {
 public:
  engine::Ref<Label> label;
  // Longest text kept, in characters (code points); more typing is ignored.
  std::size_t maxCharacters = 20;
  std::function<void()> onSubmit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to maxCharacters), and the label's.
  void SetText(std::string_view text);
  bool focused() const { return focused_; }
  void Focus();
  void Blur();

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // `text` without control characters and invalid UTF-8, cut to `maxCharacters` code points.
  static std::string Clean(std::string_view text, std::size_t maxCharacters);
  // `text` without its last code point.
  static std::string DropLast(std::string_view text);
  static std::size_t Characters(std::string_view text);

 private:
  void Write();
  std::string text_;
  bool focused_ = false;
};

}  // namespace ui
