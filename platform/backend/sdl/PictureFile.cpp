/*
 * Loads pictures into memory as RGBA pixels and saves them as PNG. ReadPictureBytes screens a file
 * by kind, size and, for a PNG, chunk structure; ReadPicture decodes those bytes with SDL_image
 * and copies the result row by row into a Picture. WritePng goes the other way: it encodes into a
 * string through MemoryWriter's stream, and the target path is touched once the whole encoding has
 * succeeded. Failures return an empty optional or false, with the reason in `error`.
 */
#include "platform/backend/sdl/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/backend/sdl/PngCheck.h"
#include "platform/engine/OutputFile.h"

namespace backend::sdl {

// ReadPicture copies rows as width * 4 bytes and WritePng lends the pixel vector's memory to a
// surface, so padding in Rgba would shift the pixels.
static_assert(sizeof(Rgba) == 4, "Picture pixels are handed to SDL as RGBA32");

namespace {

// An SDL stream that collects what is written to it in `out`; it closes itself when its user
// closes it.
SDL_RWops* MemoryWriter(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  struct Sink {
    std::string* bytes;
    size_t at = 0;
  };
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream owns the Sink until the close callback deletes it; the string stays the caller's
  // and must outlive the stream.
  rw->hidden.unknown.data1 = new Sink{&out};
  rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sink*>(self->hidden.unknown.data1)->bytes->size(); };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    Sink& sink = *static_cast<Sink*>(self->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? Sint64(sink.at)
                                                : Sint64(sink.bytes->size());
    if (base + offset < 0) return SDL_SetError("seek before the start of the picture");
    // A position past the end is accepted: the next write grows the string, and the gap reads as
    // zero bytes.
    sink.at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(sink.at);
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    Sink& sink = *static_cast<Sink*>(self->hidden.unknown.data1);
    const size_t n = size * count;
    if (n == 0) return count;
    // Writes may overlap what is there: 4 bytes at position 8 of a 10-byte string grow it to 12,
    // replacing two bytes and adding two.
    if (sink.bytes->size() < sink.at + n) sink.bytes->resize(sink.at + n);
    std::memcpy(sink.bytes->data() + sink.at, data, n);
    sink.at += n;
    // SDL expects the number of objects written, not bytes; a smaller number would signal an
    // error.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    delete static_cast<Sink*>(self->hidden.unknown.data1);
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

std::optional<std::string> ReadPictureBytes(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // This second look at the path merely picks the message; a directory exists but is refused
    // too.
    const bool exists = std::filesystem::exists(path, ec);
    error = "cannot read picture " + path + ": " + (exists ? "it is not a regular file" : "no such file");
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, ec);
  // On failure file_size returns the largest value, so `ec` decides which message is given. The
  // limit also keeps the size within the int that ReadPicture casts it to.
  if (ec || size > kMaxPictureBytes) {
    error = "cannot read picture " + path + ": " + (ec ? ec.message() : "it is larger than 64 MB");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // A file that shrank since it was measured comes up short here and fails, rather than leaving
  // zeros at the end.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read picture " + path;
    return std::nullopt;
  }
  if (LooksLikePng(bytes)) {
    if (const std::string damage = CheckPng(bytes); !damage.empty()) {
      error = "picture " + path + " is damaged: " + damage;
      return std::nullopt;
    }
  }
  return bytes;
}

std::optional<Picture> ReadPicture(const std::string& path, std::string& error) {
  const auto bytes = ReadPictureBytes(path, error);
  if (!bytes) return std::nullopt;
  // The stream borrows `bytes`, which must stay alive until decoding ends; the final 1 makes
  // SDL_image close the stream, on failure as well.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (!loaded) {
    error = "cannot read picture " + path + ": " + IMG_GetError();
    return std::nullopt;
  }
  // RGBA32 means the byte order r, g, b, a on either endianness, which matches Rgba's fields. The
  // conversion makes a new surface, so the loaded one is freed whether or not it worked.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = "cannot convert picture " + path + ": " + SDL_GetError();
    return std::nullopt;
  }
  Picture out(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row) {
    // Rows are copied singly because a surface's pitch may exceed width * 4, while Picture's rows
    // are packed.
    std::memcpy(&out.pixels[static_cast<size_t>(row) * out.width], static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch,
                static_cast<size_t>(out.width) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    error = "cannot write " + path + ": the picture is empty or its size does not match its pixels";
    return false;
  }
  // The surface borrows the picture's pixels without copying them; the encoder just reads them,
  // hence the const_cast.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(picture.pixels.data()), picture.width,
                                                            picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("cannot wrap the picture: ") + SDL_GetError();
    return false;
  }
  std::string png;
  // The 1 closes the stream, which frees its Sink; `png` keeps the encoded bytes.
  const bool encoded = IMG_SavePNG_RW(surface, MemoryWriter(png), 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return engine::OutputFile::Replace(path, png, error);
}

}  // namespace backend::sdl
