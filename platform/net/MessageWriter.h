#pragma once
// An outgoing message, written field by field. Fields follow each other bit after bit with no
// padding: a boolean takes one bit, so the fields after it start in the middle of a byte.
// Integers and floats go least significant bit first, which is little-endian byte order when a
// field starts on a byte boundary. A string is its UTF-8 byte count as a variable-length
// unsigned integer (seven bits per byte, least significant group first, the high bit set on
// every byte but the last) followed by the bytes.
//
//   net::MessageWriter message;
//   message.WriteByte(0xC0);
//   message.WriteDouble(25.0);
//   connection.Send(message);
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace net {

class MessageWriter {
 public:
  void WriteBool(bool value) { WriteBits(value ? 1 : 0, 1); }
  void WriteByte(std::uint8_t value) { WriteBits(value, 8); }
  void WriteInt16(std::int16_t value) { WriteBits(static_cast<std::uint16_t>(value), 16); }
  void WriteUInt16(std::uint16_t value) { WriteBits(value, 16); }
  void WriteInt32(std::int32_t value) { WriteBits(static_cast<std::uint32_t>(value), 32); }
  void WriteUInt32(std::uint32_t value) { WriteBits(value, 32); }
  void WriteInt64(std::int64_t value) { WriteBits(static_cast<std::uint64_t>(value), 64); }
  void WriteUInt64(std::uint64_t value) { WriteBits(value, 64); }
  void WriteFloat(float value);
  void WriteDouble(double value);
  // Seven bits per byte, least significant group first; 1 to 5 bytes.
  void WriteVarUInt32(std::uint32_t value);
  // The caller passes UTF-8; the bytes go as they are.
  void WriteString(std::string_view utf8);
  void WriteBytes(std::span<const std::uint8_t> bytes);
  // The low `count` bits of `value` (0 to 64), least significant first.
  void WriteBits(std::uint64_t value, int count);

  // The message so far; the last byte is zero-filled past bitLength().
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t bitLength() const { return bits_; }
  // Empties the message and keeps its storage, so one writer can serve many messages.
  void Clear() {
    bytes_.clear();
    bits_ = 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t bits_ = 0;
};

}  // namespace net
