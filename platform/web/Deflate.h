#pragma once
// zlib streams (a zlib header, deflate, a checksum): the form recorded runs travel in.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// `bytes` compressed at the best ratio.
std::string Deflate(std::string_view bytes);
// The bytes a zlib stream holds; nothing, with `error` set, for a damaged or cut stream, or one
// that would inflate past `limit` bytes (a small download must not fill the memory).
std::optional<std::string> Inflate(std::string_view stream, size_t limit, std::string& error);

}  // namespace web
