#pragma once
// Reads the fields of a message in the order MessageWriter wrote them. A read past the end, a
// string whose count runs past the end or whose bytes are not UTF-8, or a variable-length
// integer longer than five bytes marks the reader failed: that read and every later one return
// zero or empty, and ok() turns false. Read every field, then check ok() once:
//
//   net::MessageReader& in = message.reader();
//   std::string room = in.ReadString();
//   bool isTeam1 = in.ReadBool();
//   if (!in.ok()) return Drop(message);
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace net {

class MessageReader {
 public:
  MessageReader() = default;
  // Reads `bytes`, which must outlive the reader.
  explicit MessageReader(std::span<const std::uint8_t> bytes) { Reset(bytes); }
  void Reset(std::span<const std::uint8_t> bytes);

  bool ReadBool() { return ReadBits(1) != 0; }
  std::uint8_t ReadByte() { return static_cast<std::uint8_t>(ReadBits(8)); }
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadBits(16)); }
  std::uint16_t ReadUInt16() { return static_cast<std::uint16_t>(ReadBits(16)); }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadBits(32)); }
  std::uint32_t ReadUInt32() { return static_cast<std::uint32_t>(ReadBits(32)); }
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadBits(64)); }
  std::uint64_t ReadUInt64() { return ReadBits(64); }
  float ReadFloat();
  double ReadDouble();
  std::uint32_t ReadVarUInt32();
  std::string ReadString();
  // `count` bytes, or none (and failed) when fewer remain.
  std::vector<std::uint8_t> ReadBytes(std::size_t count);
  // `count` bits (0 to 64), least significant first.
  std::uint64_t ReadBits(int count);

  bool ok() const { return ok_; }
  std::size_t bitPosition() const { return pos_; }
  std::size_t remainingBits() const { return ok_ ? bits_ - pos_ : 0; }

 private:
  bool Fail() {
    ok_ = false;
    return false;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t bits_ = 0;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::span<const std::uint8_t> bytes);

}  // namespace net
