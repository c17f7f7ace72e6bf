#pragma once
// Percent-encoding of values placed in a URL query or a form body: every byte but the unreserved
// ones (letters, digits, "-", ".", "_", "~") becomes %XX, so "&", "=", ";", spaces, quotes and
// braces arrive as the value they were, whatever the server's decoder.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// `value` encoded for use as one query or form value (or name).
std::string PercentEncode(std::string_view value);

using FormFields = std::vector<std::pair<std::string, std::string>>;
// An application/x-www-form-urlencoded body: name=value pairs, each side encoded, joined by "&".
std::string FormBody(const FormFields& fields);

}  // namespace web
