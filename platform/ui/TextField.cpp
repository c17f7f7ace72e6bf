/*
 * Edits a UTF-8 string by whole code points and mirrors it into the label. Both SetText and typed
 * input pass through Clean, which keeps the text within the limit, and Write follows each change.
 * Focus and Blur switch the host's text entry in matched pairs, guarded by `focused_`.
 */
#include "platform/ui/TextField.h"

#include "platform/input/Input.h"

namespace ui {
namespace {

// The length of the UTF-8 sequence that starts with `lead`, or 0 when no sequence starts so.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, so they are refused as leads.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string TextField::Clean(std::string_view text, std::size_t maxCharacters) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < maxCharacters;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = SequenceLength(lead);
    // A sequence cut off by the end of the text is invalid too, and its bytes are skipped one at a
    // time.
    bool valid = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; valid && k < n; ++k) valid = Continuation(static_cast<unsigned char>(text[i + k]));
    if (!valid) {
      ++i;  // a stray byte: skipped, the rest is kept
      continue;
    }
    // ASCII control characters, line breaks included, are passed over without using up the limit.
    if (n > 1 || (lead >= 0x20 && lead != 0x7F)) {
      out.append(text.substr(i, n));
      ++count;
    }
    i += n;
  }
  return out;
}

std::string TextField::DropLast(std::string_view text) {
  // Steps back over continuation bytes, then drops the lead: for the two bytes C3 A9 `end` goes
  // from 2 to 1 and nothing is left.
  std::size_t end = text.size();
  while (end > 0 && Continuation(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(0, end > 0 ? end - 1 : 0));
}

std::size_t TextField::Characters(std::string_view text) {
  std::size_t n = 0;
  // Each code point has exactly one byte that is not a continuation.
  for (const char c : text) n += !Continuation(static_cast<unsigned char>(c));
  return n;
}

void TextField::SetText(std::string_view text) {
  text_ = Clean(text, maxCharacters);
  Write();
}

void TextField::Focus() {
  if (focused_) return;
  focused_ = true;
  input::Input::StartTextInput();
}

void TextField::Blur() {
  if (!focused_) return;
  focused_ = false;
  input::Input::StopTextInput();
}

void TextField::Update() {
  if (!focused_) return;
  bool changed = false;
  // Handled before typed text, so in a full field the erased character makes room for one typed in
  // the same frame.
  if (input::Input::GetKeyDown("Backspace") && !text_.empty()) {
    text_ = DropLast(text_);
    changed = true;
  }
  if (const std::string& typed = input::Input::inputString(); !typed.empty()) {
    // The `min` keeps the unsigned subtraction from wrapping if `maxCharacters` was lowered below
    // the current length.
    const std::size_t room = maxCharacters - std::min(maxCharacters, Characters(text_));
    const std::string add = Clean(typed, room);
    text_ += add;
    changed = changed || !add.empty();
  }
  if (changed) Write();
  if (input::Input::GetKeyDown("Return") || input::Input::GetKeyDown("Keypad Enter")) {
    // Blurs before the callback, so an `onSubmit` that calls Focus again leaves the field focused.
    Blur();
    if (onSubmit) onSubmit();
  }
}

void TextField::OnDisable() { Blur(); }
void TextField::OnDestroy() { Blur(); }

void TextField::Write() {
  if (label) label->SetText(text_);
}

}  // namespace ui
