// Reads the skeleton JSON format. Every check names the element at fault so that one log line
// is enough to find a mistake in the data.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/PortableMath.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/Triangulate.h"

namespace skeleton {

namespace {

using nlohmann::json;

constexpr float kMinDuration = 1e-3f;  // seconds

// Marks a fault in the data found by these checks, so that LoadSkeletonData can word it
// differently from a syntax error reported by the JSON library.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw LoadError(where + ": " + what); }

// Only an absent key gives the fallback; an explicit null fails as a non-number. The range is
// tested on the double, before narrowing, so the returned float is finite.
float Number(const json& obj, const char* key, float fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) Fail(where, std::string("'") + key + "' must be a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e9) Fail(where, std::string("'") + key + "' is out of range");
  return static_cast<float>(v);
}

// The test looks at how the number is written: 2 is accepted, while 2.0 is a floating-point value
// to the JSON library and fails.
int Integer(const json& obj, const char* key, int fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number_integer()) Fail(where, std::string("'") + key + "' must be an integer");
  const auto v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) Fail(where, std::string("'") + key + "' is out of range");
  return static_cast<int>(v);
}

// Absent and null count as the same thing here. `required` demands that the key be present, not
// that its text be non-empty.
std::string Text(const json& obj, const char* key, const std::string& where, bool required) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (required) Fail(where, std::string("'") + key + "' is missing");
    return {};
  }
  if (!it->is_string()) Fail(where, std::string("'") + key + "' must be a string");
  return it->get<std::string>();
}

// Returns a reference, hence the static empties for an absent key: a local one would be gone on
// return. `type` is expected to be array or object. The result is valid as long as the document it
// came from.
const json& Member(const json& obj, const char* key, json::value_t type, const std::string& where) {
  static const json kEmptyArray = json::array(), kEmptyObject = json::object();
  auto it = obj.find(key);
  if (it == obj.end()) return type == json::value_t::array ? kEmptyArray : kEmptyObject;
  if (it->type() != type)
    Fail(where, std::string("'") + key + "' must be " + (type == json::value_t::array ? "an array" : "an object"));
  return *it;
}

// An absent or empty colour is opaque white. Six digits leave alpha at 1: "ff8000" gives red 1,
// green 128/255 (about 0.5), blue 0, alpha 1.
engine::Color ParseColor(const json& obj, const char* key, const std::string& where) {
  const std::string hex = Text(obj, key, where, false);
  if (hex.empty()) return engine::Color::white();
  if (hex.size() != 6 && hex.size() != 8) Fail(where, "colour '" + hex + "' must be rrggbb or rrggbbaa");
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned v = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char ch = hex[i * 2 + k];
      const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                        : (ch >= 'a' && ch <= 'f')                 ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F')                 ? ch - 'A' + 10
                                                                   : -1;
      if (digit < 0) Fail(where, "colour '" + hex + "' is not hexadecimal");
      // Builds the byte from its high digit first: "80" goes from 8 to 8 * 16 + 0 = 128.
      v = v * 16 + static_cast<unsigned>(digit);
    }
    c[i] = static_cast<float>(v) / 255.0f;
  }
  return {c[0], c[1], c[2], c[3]};
}

// A key without a curve is linear, and names are case-sensitive. An unknown name fails rather than
// falling back, so a typing mistake does not pass unnoticed.
Curve ParseCurve(const json& key, const std::string& where) {
  const std::string name = Text(key, "curve", where, false);
  if (name.empty() || name == "linear") return Curve::Linear;
  if (name == "stepped") return Curve::Stepped;
  if (name == "in") return Curve::EaseIn;
  if (name == "out") return Curve::EaseOut;
  if (name == "inout") return Curve::EaseInOut;
  Fail(where, "unknown curve '" + name + "' (linear, stepped, in, out, inout)");
}

// Builds one SkeletonData from a parsed document. Each section is checked against the ones loaded
// before it, so names turn into indices at once and a bad reference stops the load. Failures leave
// by exception, and the half-built data is dropped with the loader. Use a new Loader for each
// document, since slotSetupNames_ is not reset between loads.
class Loader {
 public:
  std::shared_ptr<SkeletonData> Load(const json& root) {
    if (!root.is_object()) Fail("skeleton", "the document must be a JSON object");
    data_ = std::make_shared<SkeletonData>();
    data_->name = Text(Member(root, "skeleton", json::value_t::object, "skeleton"), "name", "skeleton", false);
    if (data_->name.empty()) data_->name = "unnamed";
    // The order matters: slots look up bones, skins look up slots, and animations look up bones,
    // slots, events and attachment names.
    LoadBones(Member(root, "bones", json::value_t::array, "skeleton"));
    LoadSlots(Member(root, "slots", json::value_t::array, "skeleton"));
    LoadSkins(Member(root, "skins", json::value_t::array, "skeleton"));
    // Has to wait until all skins are loaded, because a setup attachment may be found in any of
    // them.
    ResolveSlotSetup();
    LoadEvents(Member(root, "events", json::value_t::array, "skeleton"));
    const json& anims = Member(root, "animations", json::value_t::object, "skeleton");
    // The JSON library iterates objects in key order, so animations are stored sorted by name,
    // whatever their order in the text.
    for (auto it = anims.begin(); it != anims.end(); ++it) LoadAnimation(it.key(), it.value());
    return data_;
  }

 private:
  std::shared_ptr<SkeletonData> data_;
  // Setup attachment names by slot index, kept as text because attachment names are interned only
  // when the skins load.
  std::vector<std::string> slotSetupNames_;

  // Gives equal names the same index in every skin, which is what lets a slot find its counterpart
  // after a skin change. Names are only appended, so an index once handed out stays valid.
  int Intern(const std::string& name) {
    const int i = data_->FindName(name);
    if (i >= 0) return i;
    data_->names.push_back(name);
    return static_cast<int>(data_->names.size()) - 1;
  }

  // Looking the parent up among the bones already stored guarantees that it has a lower index,
  // which the single pass in Skeleton::UpdateWorldTransform relies on. It also rules out cycles
  // and a bone that is its own parent.
  void LoadBones(const json& bones) {
    if (bones.empty()) Fail("skeleton", "'bones' must list at least the root bone");
    for (const json& b : bones) {
      if (!b.is_object()) Fail("skeleton", "every bone must be an object");
      BoneData bd;
      bd.name = Text(b, "name", "bone", true);
      const std::string where = "bone '" + bd.name + "'";
      if (data_->FindBone(bd.name) >= 0) Fail(where, "is defined twice");
      const std::string parent = Text(b, "parent", where, false);
      // The first bone keeps the default parent of -1, which marks it as the root.
      if (data_->bones.empty()) {
        if (!parent.empty()) Fail(where, "the first bone is the root and has no parent");
      } else {
        if (parent.empty()) Fail(where, "only the first bone may lack a parent");
        bd.parent = data_->FindBone(parent);
        if (bd.parent < 0) Fail(where, "parent '" + parent + "' is not defined before it");
      }
      bd.index = static_cast<int>(data_->bones.size());
      bd.x = Number(b, "x", 0, where);
      bd.y = Number(b, "y", 0, where);
      bd.rotation = Number(b, "rotation", 0, where);
      bd.scaleX = Number(b, "scaleX", 1, where);
      bd.scaleY = Number(b, "scaleY", 1, where);
      bd.length = Number(b, "length", 0, where);
      data_->bones.push_back(std::move(bd));
    }
  }

  void LoadSlots(const json& slots) {
    for (const json& s : slots) {
      if (!s.is_object()) Fail("skeleton", "every slot must be an object");
      SlotData sd;
      sd.name = Text(s, "name", "slot", true);
      const std::string where = "slot '" + sd.name + "'";
      // Lookups return the first match, so a second slot of the same name could never be reached
      // by name.
      if (data_->FindSlot(sd.name) >= 0) Fail(where, "is defined twice");
      const std::string bone = Text(s, "bone", where, true);
      sd.bone = data_->FindBone(bone);
      if (sd.bone < 0) Fail(where, "bone '" + bone + "' is not defined");
      sd.index = static_cast<int>(data_->slots.size());
      sd.color = ParseColor(s, "color", where);
      // Pushed in step with the slot itself, so both vectors share one index.
      slotSetupNames_.push_back(Text(s, "attachment", where, false));
      data_->slots.push_back(std::move(sd));
    }
  }

  void LoadSkins(const json& skins) {
    for (const json& s : skins) {
      if (!s.is_object()) Fail("skeleton", "every skin must be an object");
      const std::string name = Text(s, "name", "skin", true);
      const std::string where = "skin '" + name + "'";
      if (data_->FindSkin(name)) Fail(where, "is defined twice");
      AddSkin(name);
      // This reference holds through the loop below because no skin is added until the next round;
      // AddSkin may reallocate the vector.
      Skin& skin = data_->skins.back();
      const json& bySlot = Member(s, "attachments", json::value_t::object, where);
      for (auto it = bySlot.begin(); it != bySlot.end(); ++it) LoadSkinSlot(skin, it.key(), it.value(), where);
    }
    // The default skin always exists and comes first.
    const int def = IndexOfSkin("default");
    if (def < 0) {
      AddSkin("default");
      // Moves the last skin to the front and keeps the others in order: red, blue, default becomes
      // default, red, blue.
      std::rotate(data_->skins.rbegin(), data_->skins.rbegin() + 1, data_->skins.rend());
    } else if (def > 0) {
      // Only the skins up to `def` shift: red, default, blue becomes default, red, blue.
      // Attachments are separate heap objects, so the pointers in bySlot survive the moves.
      std::rotate(data_->skins.begin(), data_->skins.begin() + def, data_->skins.begin() + def + 1);
    }
  }

  int IndexOfSkin(std::string_view name) const {
    for (size_t i = 0; i < data_->skins.size(); ++i)
      if (data_->skins[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // Makes one list for each slot, even if it stays empty, so LoadSkinSlot can index by slot
  // directly. The slots must therefore be complete by now.
  void AddSkin(const std::string& name) {
    Skin skin;
    skin.name = name;
    skin.bySlot.resize(data_->slots.size());
    data_->skins.push_back(std::move(skin));
  }

  void LoadSkinSlot(Skin& skin, const std::string& slotName, const json& atts, const std::string& skinWhere) {
    const std::string where = skinWhere + ", slot '" + slotName + "'";
    const int slot = data_->FindSlot(slotName);
    if (slot < 0) Fail(where, "the slot is not defined");
    if (!atts.is_object()) Fail(where, "must map attachment names to attachments");
    for (auto it = atts.begin(); it != atts.end(); ++it) {
      const std::string attWhere = where + ", attachment '" + it.key() + "'";
      auto att = LoadAttachment(it.key(), it.value(), attWhere);
      // The entry takes the plain pointer before ownership moves on the next line; afterwards
      // `att` would be null.
      skin.bySlot[static_cast<size_t>(slot)].push_back({Intern(it.key()), att.get()});
      skin.owned.push_back(std::move(att));
    }
  }

  // An attachment without a type is read as a polygon, so a region has to say so.
  std::unique_ptr<Attachment> LoadAttachment(const std::string& name, const json& a, const std::string& where) {
    if (!a.is_object()) Fail(where, "must be an object");
    auto att = std::make_unique<Attachment>();
    att->name = name;
    att->color = ParseColor(a, "color", where);
    const std::string type = Text(a, "type", where, false);
    if (type == "region") {
      LoadRegion(*att, a, where);
    } else if (type.empty() || type == "polygon") {
      LoadPolygon(*att, a, where);
    } else {
      Fail(where, "unknown type '" + type + "' (region, polygon)");
    }
    return att;
  }

  void LoadRegion(Attachment& att, const json& a, const std::string& where) {
    att.type = Attachment::Type::Region;
    att.texture = Text(a, "texture", where, false);
    // The attachment's own name serves as the picture name when none is given.
    if (att.texture.empty()) att.texture = att.name;
    const float w = Number(a, "width", 0, where), h = Number(a, "height", 0, where);
    // Only the size must be positive; a negative scale is accepted and mirrors the picture.
    if (w <= 0 || h <= 0) Fail(where, "a region needs a positive width and height");
    const float sx = Number(a, "scaleX", 1, where), sy = Number(a, "scaleY", 1, where);
    const float r = Number(a, "rotation", 0, where) * engine::mathf::kDeg2Rad;
    const float x = Number(a, "x", 0, where), y = Number(a, "y", 0, where);
    float sn, cs;
    engine::portable::SinCos(r, sn, cs);
    const engine::Vec2 corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    // Pairs with the corners above: v is 1 along the edge at -h / 2 and 0 along the one at h / 2.
    const engine::Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
      // Scales, then rotates, then offsets. With width 4, height 2, rotation 90 and x 10, the
      // corner (-2, -1) turns to (1, -2) and ends at (11, -2).
      const float px = corners[i].x * sx, py = corners[i].y * sy;
      att.vertices.push_back({x + cs * px - sn * py, y + sn * px + cs * py});
      att.uvs.push_back(uvs[i]);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    att.triangles = {0, 1, 2, 0, 2, 3};
  }

  // Reads a flat list of x, y pairs, so 0, 0, 4, 0, 4, 3 is a triangle of three vertices. The
  // outline is cut into triangles once, here, and not while drawing.
  void LoadPolygon(Attachment& att, const json& a, const std::string& where) {
    att.type = Attachment::Type::Polygon;
    const json& v = Member(a, "vertices", json::value_t::array, where);
    if (v.size() < 6 || v.size() % 2 != 0) Fail(where, "'vertices' must hold at least three x, y pairs");
    // The limit also keeps each vertex index, at most 4095, well within the 16 bits that triangles
    // store.
    if (v.size() / 2 > 4096) Fail(where, "too many vertices");
    for (size_t i = 0; i < v.size(); i += 2) {
      if (!v[i].is_number() || !v[i + 1].is_number()) Fail(where, "'vertices' must hold numbers");
      const double px = v[i].get<double>(), py = v[i + 1].get<double>();
      if (!std::isfinite(px) || !std::isfinite(py)) Fail(where, "'vertices' must be finite");
      att.vertices.push_back({static_cast<float>(px), static_cast<float>(py)});
      // Polygons have no texture, but a zero uv for each vertex keeps the two lists the same
      // length.
      att.uvs.push_back({0, 0});
    }
    att.triangles = Triangulate(att.vertices);
  }

  // Turns the remembered names into interned indices. A slot that names no setup attachment keeps
  // -1 and starts empty.
  void ResolveSlotSetup() {
    for (size_t i = 0; i < data_->slots.size(); ++i) {
      const std::string& name = slotSetupNames_[i];
      if (name.empty()) continue;
      const int id = data_->FindName(name);
      bool found = false;
      // A known name is not enough, since it may belong to another slot. At least one skin must
      // hold it for this slot, though not necessarily the default skin.
      for (const Skin& skin : data_->skins) found |= id >= 0 && skin.Find(static_cast<int>(i), id) != nullptr;
      if (!found) Fail("slot '" + data_->slots[i].name + "'", "setup attachment '" + name + "' is in no skin");
      data_->slots[i].attachmentName = id;
    }
  }

  void LoadEvents(const json& events) {
    for (const json& e : events) {
      if (!e.is_object()) Fail("skeleton", "every event must be an object");
      EventData ed;
      ed.name = Text(e, "name", "event", true);
      // Animation keys refer to events by name, so a name must lead to one definition only.
      if (data_->FindEvent(ed.name) >= 0) Fail("event '" + ed.name + "'", "is defined twice");
      ed.intValue = Integer(e, "int", 0, "event '" + ed.name + "'");
      data_->events.push_back(std::move(ed));
    }
  }

  // Shared reader for every kind of key: it handles the time and leaves the rest to `read`.
  // `duration` is carried from one timeline to the next and only ever raised, so with 0.5 on entry
  // and keys at 0 and 0.8 it leaves as 0.8.
  template <class Key, class Read>
  std::vector<Key> Keys(const json& list, const std::string& where, float& duration, Read read) {
    if (!list.is_array() || list.empty()) Fail(where, "must be a non-empty array of keys");
    std::vector<Key> keys;
    for (const json& k : list) {
      if (!k.is_object()) Fail(where, "every key must be an object");
      Key key;
      key.time = Number(k, "time", 0, where);
      if (key.time < 0) Fail(where, "key times must not be negative");
      // Equal times are allowed; only a step backwards fails.
      if (!keys.empty() && key.time < keys.back().time) Fail(where, "keys must be in time order");
      read(key, k);
      duration = std::max(duration, key.time);
      keys.push_back(key);
    }
    return keys;
  }

  // Passes one running `duration` through every timeline and the events, so it ends as the time of
  // the latest key in the animation.
  void LoadAnimation(const std::string& name, const json& a) {
    const std::string where = "animation '" + name + "'";
    if (!a.is_object()) Fail(where, "must be an object");
    Animation anim;
    anim.name = name;
    float duration = 0;
    const json& bones = Member(a, "bones", json::value_t::object, where);
    for (auto it = bones.begin(); it != bones.end(); ++it) anim.bones.push_back(LoadBoneTimeline(it.key(), it.value(), where, duration));
    const json& slots = Member(a, "slots", json::value_t::object, where);
    for (auto it = slots.begin(); it != slots.end(); ++it) anim.slots.push_back(LoadSlotTimeline(it.key(), it.value(), where, duration));
    const json& events = Member(a, "events", json::value_t::array, where);
    if (!events.empty()) {
      anim.events = Keys<EventKey>(events, where + ", events", duration, [&](EventKey& key, const json& k) {
        const std::string ev = Text(k, "name", where + ", events", true);
        key.event = data_->FindEvent(ev);
        if (key.event < 0) Fail(where, "event '" + ev + "' is not defined");
        // A key without its own integer takes the one from the event's definition.
        key.intValue = Integer(k, "int", data_->events[static_cast<size_t>(key.event)].intValue, where);
      });
    }
    // A stated duration can lengthen the animation but not cut off keys: with the last key at 1.2,
    // a duration of 1 gives 1.2 and a duration of 2 gives 2.
    anim.duration = std::max(duration, Number(a, "duration", 0, where));
    // Shorter than this, a loop would wrap millions of times in one frame: it is a still pose.
    if (anim.duration < kMinDuration) anim.duration = 0;
    data_->animations.push_back(std::move(anim));
  }

  // A bone may have some of the three timelines and not others; those not listed stay empty. One
  // that is listed needs at least one key, as Keys refuses an empty array.
  BoneTimeline LoadBoneTimeline(const std::string& bone, const json& t, const std::string& animWhere, float& duration) {
    const std::string where = animWhere + ", bone '" + bone + "'";
    BoneTimeline tl;
    tl.bone = data_->FindBone(bone);
    if (tl.bone < 0) Fail(where, "the bone is not defined");
    if (!t.is_object()) Fail(where, "must be an object");
    for (auto it = t.begin(); it != t.end(); ++it) {
      const std::string kw = where + ", " + it.key();
      if (it.key() == "rotate") {
        tl.rotate = Keys<FloatKey>(*it, kw, duration, [&](FloatKey& key, const json& k) {
          key.value = Number(k, "angle", 0, kw);
          key.curve = ParseCurve(k, kw);
        });
      } else if (it.key() == "translate" || it.key() == "scale") {
        // A missing axis must not flatten the bone, so a key with only x 2 reads as (2, 1) for
        // scale but (2, 0) for translate.
        const float def = it.key() == "scale" ? 1.0f : 0.0f;
        auto keys = Keys<Vec2Key>(*it, kw, duration, [&](Vec2Key& key, const json& k) {
          key.value = {Number(k, "x", def, kw), Number(k, "y", def, kw)};
          key.curve = ParseCurve(k, kw);
        });
        (it.key() == "scale" ? tl.scale : tl.translate) = std::move(keys);
      } else {
        // Failing here makes a misspelled timeline visible instead of silently leaving the bone
        // still.
        Fail(where, "unknown timeline '" + it.key() + "' (rotate, translate, scale)");
      }
    }
    return tl;
  }

  SlotTimeline LoadSlotTimeline(const std::string& slot, const json& t, const std::string& animWhere, float& duration) {
    const std::string where = animWhere + ", slot '" + slot + "'";
    SlotTimeline tl;
    tl.slot = data_->FindSlot(slot);
    if (tl.slot < 0) Fail(where, "the slot is not defined");
    if (!t.is_object()) Fail(where, "must be an object");
    for (auto it = t.begin(); it != t.end(); ++it) {
      const std::string kw = where + ", " + it.key();
      if (it.key() == "attachment") {
        tl.attachment = Keys<AttachmentKey>(*it, kw, duration, [&](AttachmentKey& key, const json& k) {
          const std::string att = Text(k, "name", kw, false);
          // A key without a name is valid and leaves key.name at its default.
          if (att.empty()) return;
          // Looks the name up without interning it, so an animation cannot add names that no skin
          // defines.
          key.name = data_->FindName(att);
          if (key.name < 0) Fail(kw, "attachment '" + att + "' is in no skin");
        });
      } else if (it.key() == "color") {
        tl.color = Keys<ColorKey>(*it, kw, duration, [&](ColorKey& key, const json& k) {
          // A colour key without a colour means opaque white, as everywhere else in the format.
          key.value = ParseColor(k, "color", kw);
          key.curve = ParseCurve(k, kw);
        });
      } else {
        Fail(where, "unknown timeline '" + it.key() + "' (attachment, color)");
      }
    }
    return tl;
  }
};

}  // namespace

// Turns each kind of failure into a message with its own opening. The handlers run from specific
// to general because the first match wins: std::exception placed first would catch the other two
// as well.
std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view text, std::string* error) {
  std::string message;
  try {
    json root = json::parse(text.begin(), text.end());
    auto data = Loader().Load(root);
    // Clears any text left from an earlier call, so an empty `error` goes with success.
    if (error) error->clear();
    // From here on the data is reachable only as const, which is what lets many skeletons share it
    // and point into it.
    return data;
  } catch (const LoadError& e) {
    message = std::string("skeleton data is invalid: ") + e.what();
  } catch (const json::exception& e) {
    message = std::string("skeleton data is not valid JSON: ") + e.what();
  } catch (const std::exception& e) {
    message = std::string("skeleton data could not be read: ") + e.what();
  }
  // `error` may be null, in which case the null result is the only sign of failure.
  if (error) *error = message;
  return nullptr;
}

}  // namespace skeleton
