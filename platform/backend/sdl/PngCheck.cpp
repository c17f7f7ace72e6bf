/*
 * Walks a PNG's chunks from the signature to IEND, without decoding any pixels. LooksLikePng
 * decides whether a file is to be treated as a PNG; CheckPng returns the first damage it meets as
 * text, or an empty string on reaching a sound IEND.
 */
#include "platform/backend/sdl/PngCheck.h"

#include <zlib.h>

#include <cstdint>

namespace backend::sdl {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr uint32_t kMaxChunkLength = 0x7fffffff;  // PNG lengths are 31-bit

uint32_t BigEndian(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended; 00 00 01 02 gives 258.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

bool IsChunkType(std::string_view type) {
  for (char c : type) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// The chunk type as text for messages; damaged types are shown as escapes.
std::string Printable(std::string_view type) {
  if (IsChunkType(type)) return std::string(type);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : type) out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
  return out;
}

}  // namespace

// Four bytes suffice here, so a PNG damaged later in its signature is still recognised, and
// CheckPng reports it.
bool LooksLikePng(std::string_view bytes) { return bytes.substr(0, 4) == kSignature.substr(0, 4); }

std::string CheckPng(std::string_view bytes) {
  if (bytes.substr(0, kSignature.size()) != kSignature) return "the PNG signature is damaged";
  size_t at = kSignature.size();
  for (bool first = true;; first = false) {
    // A chunk has 12 bytes besides its data: length, type and CRC, 4 each. This test also keeps
    // the subtraction of 12 below from wrapping.
    if (bytes.size() - at < 12) return "the file ends inside a chunk at byte " + std::to_string(at) + ", before IEND";
    const uint32_t length = BigEndian(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string where = "chunk " + Printable(type) + " at byte " + std::to_string(at);
    if (!IsChunkType(type)) return where + " has a damaged type";
    if (length > kMaxChunkLength || length > bytes.size() - at - 12)
      return where + " claims " + std::to_string(length) + " bytes, past the end of the file";
    // The CRC covers type and data but not the length, hence length + 4 bytes from at + 4. The
    // length has to be checked first, or this would read past the end.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
    if (crc != BigEndian(bytes, at + 8 + length)) return where + " fails its CRC";
    if (first && (type != "IHDR" || length != 13)) return "the file does not start with an IHDR chunk";
    if (type == "IEND") return "";
    // IHDR at byte 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
}

}  // namespace backend::sdl
