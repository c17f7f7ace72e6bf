/*
 * Turns a typed value into a flat byte string and back, the same on hosts of either byte order.
 * EncodeValue leads with the code from KindOf; DecodeValue picks its branch by that byte and then
 * checks that the rest has a length the kind allows. Ints and floats pass through the same two
 * word helpers as raw bits, so a float comes back unrounded.
 */
#include "platform/prefs/PrefValue.h"

#include <bit>
#include <cstdint>

namespace prefs {
namespace {

void PutWord(std::string& out, uint32_t word) {
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((word >> shift) & 0xff));
}

// Reads four bytes without a check, so the caller must have tested the size, as DecodeValue does.
uint32_t GetWord(std::string_view in) {
  uint32_t word = 0;
  // Going through unsigned char keeps a byte such as 0xff from sign-extending over the higher
  // bits.
  for (int i = 0; i < 4; ++i)
    word |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return word;
}

}  // namespace

PrefKind KindOf(const PrefValue& value) {
  // The cases follow the order of the alternatives in PrefValue, not the disk codes: bool has
  // index 3 but code 4. Reordering the variant means changing this switch.
  switch (value.index()) {
    case 0:
      return PrefKind::Int;
    case 1:
      return PrefKind::Float;
    case 2:
      return PrefKind::String;
    default:
      return PrefKind::Bool;
  }
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string EncodeValue(const PrefValue& value) {
  std::string out(1, static_cast<char>(KindOf(value)));
  if (const int* i = std::get_if<int>(&value)) PutWord(out, static_cast<uint32_t>(*i));
  if (const float* f = std::get_if<float>(&value)) PutWord(out, std::bit_cast<uint32_t>(*f));
  if (const bool* b = std::get_if<bool>(&value)) out.push_back(*b ? 1 : 0);
  if (const std::string* s = std::get_if<std::string>(&value)) out += *s;
  return out;
}

bool DecodeValue(std::string_view bytes, PrefValue& value) {
  if (bytes.empty()) return false;
  const auto kind = static_cast<PrefKind>(static_cast<unsigned char>(bytes[0]));
  const std::string_view body = bytes.substr(1);
  switch (kind) {
    case PrefKind::Int:
      if (body.size() != 4) return false;
      value = static_cast<int>(GetWord(body));
      return true;
    case PrefKind::Float:
      if (body.size() != 4) return false;
      value = std::bit_cast<float>(GetWord(body));
      return true;
    case PrefKind::Bool:
      if (body.size() != 1 || static_cast<unsigned char>(body[0]) > 1) return false;
      value = body[0] == 1;
      return true;
    // Any length will do: the type byte alone decodes to an empty string.
    case PrefKind::String:
      value = std::string(body);
      return true;
    // Sealed ends here too, since it marks an encrypted row and is no type of value.
    default:
      return false;
  }
}

}  // namespace prefs
