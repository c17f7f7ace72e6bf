#pragma once
// Reading JSON text into a json::Value and writing a json::Value back as text. Malformed text
// is reported to the caller with its line and column; nothing here throws or aborts.
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Value.h"

namespace json {

enum class Style { Compact, Pretty };

// Parses one complete JSON document (trailing text other than white space is an error).
// On failure returns a null value and, when `error` is given, sets it to a message that starts
// with "line L, column C: " (both from 1; the column counts bytes); on success clears `error`.
// Nesting deeper than kMaxDepth is refused. Repeated keys are all kept, in document order.
Value Parse(std::string_view text, std::string* error = nullptr);
// As Parse, but the values of the top-level object's members named in `skipped` are left null,
// read no further than their brackets and strings need: a large document read for a few of its
// fields neither parses nor builds the rest. Errors are Parse's, of the whole text.
Value ParseSkipping(std::string_view text, const std::vector<std::string_view>& skipped, std::string* error = nullptr);

inline constexpr int kMaxDepth = 256;

// Writes `value` as JSON text. Pretty output indents by two spaces. Strings are written as UTF-8
// (only quotes, backslashes and control characters are escaped; a byte sequence that is not
// UTF-8 is written as U+FFFD so the output always parses). Floating numbers use the shortest
// text that reads back to the same number; NaN and infinities, which JSON lacks, become null.
std::string Write(const Value& value, Style style = Style::Compact);

}  // namespace json
