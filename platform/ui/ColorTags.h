#pragma once
// The colour tags of label texts: "<color=#rrggbb>" or "<color=#rrggbbaa>" up to "</color>",
// tag names in any case, nested tags restoring the outer colour when they close. A tag with a
// value that is not such a colour, and a closing tag with nothing open, are plain text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ui {

struct TextRun {
  std::string text;
  engine::Color color;
  bool operator==(const TextRun&) const = default;
};

// The text in runs of one colour, tags removed; text outside every tag has `base`. Empty runs
// are left out and neighbours of one colour merged.
std::vector<TextRun> ParseColorTags(std::string_view text, engine::Color base);

// "#rrggbb" or "#rrggbbaa" (hex digits in any case) as a colour; nothing otherwise.
std::optional<engine::Color> ParseHexColor(std::string_view value);

}  // namespace ui
