/*
 * Appends fields to a byte vector at a bit cursor. Bytes and cursor grow together, so the vector's
 * size stays bits_ / 8 rounded up, which the fast path in WriteBytes relies on.
 */
#include "platform/net/MessageWriter.h"

#include <bit>
#include <cstring>

namespace net {

void MessageWriter::WriteBits(std::uint64_t value, int count) {
  if (count <= 0) return;
  // Clears the bits above `count`; a shift by 64 would be undefined, so a full-width value skips
  // the mask.
  if (count < 64) value &= (std::uint64_t{1} << count) - 1;
  std::size_t end = bits_ + static_cast<std::size_t>(count);
  // New bytes must start at zero because the loop below ORs bits into them.
  bytes_.resize((end + 7) / 8, 0);
  while (count > 0) {
    std::size_t index = bits_ / 8;
    int offset = static_cast<int>(bits_ % 8);
    int take = 8 - offset < count ? 8 - offset : count;
    bytes_[index] = static_cast<std::uint8_t>(bytes_[index] | ((value & ((1u << take) - 1)) << offset));
    value >>= take;
    count -= take;
    bits_ += static_cast<std::size_t>(take);
  }
}

void MessageWriter::WriteFloat(float value) { WriteBits(std::bit_cast<std::uint32_t>(value), 32); }

void MessageWriter::WriteDouble(double value) { WriteBits(std::bit_cast<std::uint64_t>(value), 64); }

void MessageWriter::WriteVarUInt32(std::uint32_t value) {
  while (value >= 0x80) {
    // The cast drops all but the low eight bits: 300 goes out as AC, then 02.
    WriteByte(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  WriteByte(static_cast<std::uint8_t>(value));
}

void MessageWriter::WriteString(std::string_view utf8) {
  WriteVarUInt32(static_cast<std::uint32_t>(utf8.size()));
  WriteBytes({reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()});
}

void MessageWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  if (bits_ % 8 == 0) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    bits_ += bytes.size() * 8;
    return;
  }
  for (std::uint8_t b : bytes) WriteBits(b, 8);
}

}  // namespace net
