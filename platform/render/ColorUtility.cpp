/*
 * Turns colour text into a packed 32-bit value, red in the top byte and alpha in the lowest, which
 * FromRgba spreads into floats. Text without a leading # is looked up by name; the rest is read as
 * hex digits. The output is assigned only once the whole text has been accepted.
 */
#include "platform/render/ColorUtility.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace render {
namespace {

struct Named {
  const char* name;
  uint32_t rgba;
};

constexpr std::array<Named, 23> kNames{{
    {"red", 0xff0000ff},     {"cyan", 0x00ffffff},   {"blue", 0x0000ffff},    {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff},  {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff}, {"white", 0xffffffff},  {"silver", 0xc0c0c0ff},  {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"black", 0x000000ff},  {"orange", 0xffa500ff},  {"brown", 0xa52a2aff},
    {"maroon", 0x800000ff},  {"green", 0x008000ff},  {"olive", 0x808000ff},   {"navy", 0x000080ff},
    {"teal", 0x008080ff},    {"aqua", 0x00ffffff},   {"magenta", 0xff00ffff},
}};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `a` is lowercased, so table names must be lowercase to match. The final test rejects
// prefixes on either side.
bool SameName(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && !b[i];
}

engine::Color FromRgba(uint32_t v) {
  return {static_cast<float>((v >> 24) & 255) / 255.f, static_cast<float>((v >> 16) & 255) / 255.f,
          static_cast<float>((v >> 8) & 255) / 255.f, static_cast<float>(v & 255) / 255.f};
}

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, engine::Color& color) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    for (const Named& n : kNames) {
      if (SameName(text, n.name)) {
        color = FromRgba(n.rgba);
        return true;
      }
    }
    return false;
  }
  const std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  // These lengths also keep v within 32 bits: eight digits of 4 bits or four of 8.
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  const bool shortForm = n <= 4;
  uint32_t v = 0;
  for (char c : digits) {
    const int h = Hex(c);
    if (h < 0) return false;
    // Multiplying by 17 doubles a digit, 8 becoming 0x88. So #f80 builds 0xff, 0xff88, 0xff8800,
    // and the opaque alpha added below makes 0xff8800ff.
    v = shortForm ? (v << 8) | static_cast<uint32_t>(h * 17) : (v << 4) | static_cast<uint32_t>(h);
  }
  if (n == 3 || n == 6) v = (v << 8) | 0xff;
  color = FromRgba(v);
  return true;
}

}  // namespace render
