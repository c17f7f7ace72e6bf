/*
 * Decodes message fields from a borrowed byte span through one bit cursor, pos_. Fixed-size reads
 * go through ReadBits, which checks the bounds for them, while ReadBytes makes its own check
 * before it allocates. ReadString chains ReadVarUInt32, ReadBytes and IsValidUtf8. The failed
 * state is shared by all reads and lasts until Reset.
 */
#include "platform/net/MessageReader.h"

#include <algorithm>
#include <bit>

namespace net {

void MessageReader::Reset(std::span<const std::uint8_t> bytes) {
  bytes_ = bytes;
  bits_ = bytes.size() * 8;
  pos_ = 0;
  ok_ = true;
}

// Takes all `count` bits or none: a failed read leaves pos_ where it was. Each pass takes what the
// current byte still holds, so 10 bits read from bit 6 come as 2 bits, then 8.
std::uint64_t MessageReader::ReadBits(int count) {
  if (!ok_ || count < 0 || count > 64 || bits_ - pos_ < static_cast<std::size_t>(count)) {
    Fail();
    return 0;
  }
  std::uint64_t value = 0;
  int done = 0;
  while (done < count) {
    std::size_t index = pos_ / 8;
    int offset = static_cast<int>(pos_ % 8);
    int take = 8 - offset < count - done ? 8 - offset : count - done;
    std::uint64_t part = (bytes_[index] >> offset) & ((1u << take) - 1);
    value |= part << done;
    done += take;
    pos_ += static_cast<std::size_t>(take);
  }
  return value;
}

float MessageReader::ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadBits(32))); }

double MessageReader::ReadDouble() { return std::bit_cast<double>(ReadBits(64)); }

std::uint32_t MessageReader::ReadVarUInt32() {
  std::uint32_t value = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t b = ReadByte();
    if (!ok_) return 0;
    // The fifth byte holds the top four bits only; anything more is not a 32-bit count.
    if (i == 4 && b > 0x0F) break;
    // The bytes AC 02 give 0x2C + (2 << 7) = 300.
    value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) return value;
  }
  Fail();
  return 0;
}

std::vector<std::uint8_t> MessageReader::ReadBytes(std::size_t count) {
  // Checked against what is left before allocating: a count from the wire can be anything.
  if (!ok_ || count > (bits_ - pos_) / 8) {
    Fail();
    return {};
  }
  std::vector<std::uint8_t> out(count);
  if (pos_ % 8 == 0) {
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ / 8), count, out.begin());
    pos_ += count * 8;
  } else {
    for (auto& b : out) b = ReadByte();
  }
  return out;
}

std::string MessageReader::ReadString() {
  std::uint32_t count = ReadVarUInt32();
  std::vector<std::uint8_t> raw = ReadBytes(count);
  // An empty `raw` can be a valid empty string or a failed read; only ok_ tells them apart.
  if (!ok_) return {};
  if (!IsValidUtf8(raw)) {
    Fail();
    return {};
  }
  return std::string(raw.begin(), raw.end());
}

bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t b = bytes[i];
    int extra;
    std::uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a character cut off by the end is
    // rejected before the loop reads it.
    if (i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      std::uint8_t c = bytes[i + static_cast<std::size_t>(k)];
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the count of continuation bytes: C0 80 decodes to 0, below kMin[1], and
    // is refused.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace net
