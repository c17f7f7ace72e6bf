#pragma once
// A survival run's replay as it travels to the game server and lies in its store: the replay
// document compressed with zlib (a zlib header, deflate, as compress2 makes it).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace servers {

inline constexpr const char* kReplayContentType = "application/x-dravo-replay";
// A replay document is at most 4 MB; compressed, a post's body is smaller still.
inline constexpr std::size_t kMaxReplayBytes = 4u << 20;
inline constexpr std::size_t kMaxCompressedReplayBytes = 4u << 20;

// The document inside `compressed`; nothing when it is no zlib stream or inflates past
// kMaxReplayBytes (a small body cannot grow without bound here).
std::optional<std::string> InflateReplay(std::string_view compressed);
// The document compressed as the game sends it.
std::string DeflateReplay(std::string_view document);

}  // namespace servers
