/*
 * Draws bytes from the kernel's random source for room names and coin flips, and throws if that
 * source fails instead of falling back to a weaker one.
 */
#include "servers/matchmaker/RoomNames.h"

#include <sys/random.h>

#include <cstdint>
#include <random>
#include <stdexcept>

namespace matchmaker {
namespace {

void FillRandom(std::uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from done.
    ssize_t n = getrandom(out + done, size - done, 0);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (errno != EINTR) throw std::runtime_error("the system's random source failed");
  }
}

}  // namespace

std::string NewRoomName() {
  std::uint8_t bytes[16];
  FillRandom(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint8_t b : bytes) {
    // High half first: 0x3f becomes "3f".
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  return name;
}

bool CoinFlip() {
  std::uint8_t b;
  FillRandom(&b, 1);
  return b & 1;
}

}  // namespace matchmaker
