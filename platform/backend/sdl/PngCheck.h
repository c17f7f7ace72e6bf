#pragma once
// The structure of a PNG file, checked before it reaches the decoder. The decoder trusts chunk
// lengths: a damaged one can send it reading past the end of the file for ever, warning on every
// turn. Every chunk's length and CRC are checked here first, so damage is refused at once.
#include <string>
#include <string_view>

namespace backend::sdl {

// True when `bytes` start like a PNG file (and so must pass CheckPng before decoding).
bool LooksLikePng(std::string_view bytes);
// Why the PNG in `bytes` is damaged: a bad signature, a chunk that runs past the end of the file
// or fails its CRC, no IHDR first or no IEND. Empty when its structure is sound. Bytes after
// IEND are ignored, as decoders do.
std::string CheckPng(std::string_view bytes);

}  // namespace backend::sdl
