#pragma once
// The textures of region pictures during one frame, found by the address of their name rather
// than by the name: a frame draws the same few pictures for many figures, and hashing each name
// again for every figure was a large part of drawing a crowd. An address stands for its name only
// while the skeleton data holding it lives, which it does for the whole frame; everything is
// forgotten when the next frame starts, so an address reused later by other data never finds a
// stale picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/sdl/TextureCache.h"

namespace backend::sdl {

class PictureMemo {
 public:
  // `textures` must outlive the memo.
  explicit PictureMemo(TextureCache& textures);

  // Forgets every address. Call once at the start of each frame.
  void NewFrame();
  // TextureCache::Get(name), looked up once per frame per address.
  const TextureCache::Texture* Get(const std::string& name);

 private:
  struct Entry {
    const std::string* name = nullptr;
    const TextureCache::Texture* texture = nullptr;
    std::uint32_t frame = 0;  // the frame it was filled in; older is empty
  };
  Entry* Find(const std::string* name);
  void Grow();

  TextureCache& textures_;
  std::vector<Entry> table_;  // open addressing; its size is a power of two
  std::uint32_t frame_ = 1;
  size_t used_ = 0;  // entries of this frame
};

}  // namespace backend::sdl
