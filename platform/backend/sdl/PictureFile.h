#pragma once
// RGBA pictures in memory and as PNG files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backend::sdl {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;  // rows from the top, as files store them

  Picture() = default;
  Picture(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  // The pixel at (x, y) with the engine's origin at the bottom left; (x, y) must be inside.
  Rgba At(int x, int y) const { return pixels[static_cast<size_t>(height - 1 - y) * width + x]; }
  Rgba& At(int x, int y) { return pixels[static_cast<size_t>(height - 1 - y) * width + x]; }
};

// Picture files larger than this (64 MB) are refused unread; the game's largest is a few hundred kB.
constexpr std::uintmax_t kMaxPictureBytes = 64u << 20;

// The bytes of the picture file at `path`, for a decoder: nothing, with `error` set, when it is
// missing, not a regular file, larger than kMaxPictureBytes, or a PNG whose structure is damaged
// (see CheckPng), so that damage is refused before it reaches the decoder.
std::optional<std::string> ReadPictureBytes(const std::string& path, std::string& error);
// Reads a picture file (PNG and the other formats SDL_image knows); nothing, with `error` set,
// when it is missing, damaged or unreadable.
std::optional<Picture> ReadPicture(const std::string& path, std::string& error);
// Writes `picture` as PNG at `path`, whole or not at all, and only as a regular file or a new one
// (see engine::OutputFile::Replace). Returns false with `error` set.
bool WritePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace backend::sdl
