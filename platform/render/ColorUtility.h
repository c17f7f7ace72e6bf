#pragma once
// Colours written as text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits, either case) or
// a colour name ("red", "navy", "white" ...; case ignored).
#include <string_view>

#include "platform/engine/Math.h"

namespace render {

class ColorUtility {
 public:
  // Sets `color` and returns true when `text` is a colour; otherwise leaves it and returns false.
  static bool TryParseHtmlString(std::string_view text, engine::Color& color);
};

}  // namespace render
