/*
 * Remembers texture lookups for one frame in a hash table with linear probing. An entry is filled
 * when its stamp equals frame_, so NewFrame empties the table by advancing that number. Get keeps
 * the table at most half full, so Find's probing meets either the name or an empty entry.
 */
#include "platform/backend/sdl/PictureMemo.h"

namespace backend::sdl {

PictureMemo::PictureMemo(TextureCache& textures) : textures_(textures), table_(64) {}

void PictureMemo::NewFrame() {
  used_ = 0;
  if (++frame_ == 0) {
    // After four billion frames the stamps wrap: clear them so none looks current.
    for (Entry& e : table_) e.frame = 0;
    frame_ = 1;
  }
}

PictureMemo::Entry* PictureMemo::Find(const std::string* name) {
  const size_t mask = table_.size() - 1;
  size_t i = (reinterpret_cast<std::uintptr_t>(name) >> 3) * 0x9E3779B97F4A7C15ull >> 40 & mask;
  while (table_[i].frame == frame_ && table_[i].name != name) i = (i + 1) & mask;
  return &table_[i];
}

const TextureCache::Texture* PictureMemo::Get(const std::string& name) {
  Entry* e = Find(&name);
  // A null texture is remembered as well, so a missing picture is not looked up again this frame.
  if (e->frame == frame_) return e->texture;
  // With 64 entries the 33rd name triggers growth, as 33 * 2 > 64. Growing moves the entries, so
  // the slot must be found again.
  if ((used_ + 1) * 2 > table_.size()) {
    Grow();
    e = Find(&name);
  }
  *e = {&name, textures_.Get(name), frame_};
  ++used_;
  return e->texture;
}

void PictureMemo::Grow() {
  std::vector<Entry> old(table_.size() * 2);
  old.swap(table_);
  for (const Entry& e : old)
    if (e.frame == frame_) *Find(e.name) = e;
}

}  // namespace backend::sdl
