/*
 * Splits tagged text into coloured runs in one pass. ParseColorTags keeps a stack of open colours
 * and the start of the plain text not yet emitted; a recognised tag flushes that text in the
 * current colour before the stack changes. A rejected tag leaves the start where it was, so its
 * characters flow into the next flush.
 */
#include "platform/ui/ColorTags.h"

#include <cctype>

namespace ui {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  // `at` must not exceed the text's size, or this unsigned subtraction wraps.
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only `text` is lowered, so `prefix` has to be given in lower case.
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
  }
  return true;
}

void Append(std::vector<TextRun>& runs, std::string_view text, engine::Color color) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == color) runs.back().text += text;
  else runs.push_back({std::string(text), color});
}

}  // namespace

std::optional<engine::Color> ParseHexColor(std::string_view v) {
  if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  // The accepted sizes leave an even number of digits after '#', so `i + 1` stays in range. "80"
  // gives 8 * 16 + 0 = 128, stored as 128 / 255; alpha stays 1 with six digits.
  for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
    const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

std::vector<TextRun> ParseColorTags(std::string_view text, engine::Color base) {
  std::vector<TextRun> runs;
  std::vector<engine::Color> open;
  size_t plainFrom = 0;
  auto color = [&] { return open.empty() ? base : open.back(); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    if (StartsWithNoCase(text, i, "</color>")) {
      if (open.empty()) continue;
      Append(runs, text.substr(plainFrom, i - plainFrom), color());
      open.pop_back();
      // Lands on the tag's '>', the last of its 8 characters; the loop's `++i` then steps past it.
      i += 7;
      plainFrom = i + 1;
    } else if (StartsWithNoCase(text, i, "<color=")) {
      const size_t end = text.find('>', i);
      // Without a further '>' no later tag can be complete either, so the rest is plain.
      if (end == std::string_view::npos) break;
      const auto value = ParseHexColor(text.substr(i + 7, end - i - 7));
      // Only the '<' is passed over, so a valid tag inside the bad value is still found.
      if (!value) continue;
      Append(runs, text.substr(plainFrom, i - plainFrom), color());
      open.push_back(*value);
      i = end;
      plainFrom = end + 1;
    }
  }
  Append(runs, text.substr(std::min(plainFrom, text.size())), color());
  return runs;
}

}  // namespace ui
