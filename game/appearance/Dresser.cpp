/*
 * Turns item records into changes on a figure's skeleton, mask renderer, cape and trails. DressAll
 * takes its items from what SetupManager has equipped and DressWithJSON from a list string. Both
 * undress first, so a piece not named again is gone, and then share the same per-piece methods.
 * Weapons go on as skeleton skins through WearSkeletonSkin, which ends in ShapeBody so that the
 * look held in bodyLook_ outlives a weapon change. Trails need SetUpTrails to have stored their
 * bones in trackedBone and trackedBone2; after that Update moves them along those bones.
 */
#include "game/appearance/Dresser.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "game/appearance/WeaponAnimations.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/ColorUtility.h"
#include "platform/render/WeaponTrail.h"

namespace {

using Item = SetupManager::Item;

// Null both when the category is absent and when nothing is equipped in it, so callers need one
// test for the two cases.
const Item* Equipped(int category) {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(category);
  return cat ? cat->equippedItem : nullptr;
}

// Searching one category keeps an id of another kind out: a hat's id given as a weapon is not
// found.
const Item* InCategory(int category, const std::string& id) {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(category);
  if (!cat) return nullptr;
  const auto it = cat->itemsByName.find(id);
  return it == cat->itemsByName.end() ? nullptr : it->second;
}

// Looks across the categories; DressWithJSON uses it for the cape field, where the item's colours
// and not its category decide whether a cape shows.
const Item* AnyItem(const std::string& id) {
  const auto it = SetupManager::items.find(id);
  return it == SetupManager::items.end() ? nullptr : it->second;
}

// Text from outside (an equipment list string) as it may appear in a log line: one line, short.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  // The cast matters where char is signed: a byte above 0x7f would otherwise be negative, count as
  // below 0x20 and turn into '?'. A text of 200 characters is cut to 80 and ends in "...".
  for (char c : text.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return out + (text.size() > 80 ? "...\"" : "\"");
}

// Logs `text` the first time it is seen in this process (a figure dressed again and again
// repeats the same fault; one line says it).
void LogOnce(const std::string& text) {
  static std::set<std::string> said;
  if (said.insert(text).second) engine::Debug::LogError(text);
}

render::WeaponTrail* TrailOf(const engine::Ref<engine::GameObject>& trail) {
  engine::GameObject* o = trail.get();
  return o ? o->GetComponent<render::WeaponTrail>() : nullptr;
}

// Empty fields are kept, so positions hold: "a;;b" gives "a", "" and "b", and an empty text gives
// one empty field. The result is therefore never empty. The views point into `text`, which has to
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// The whole field must be a number that fits an int: "7" gives 7, while "7x", an empty field or an
// overflow gives 0. "-1" parses as -1, which DressWeapon reads as the item's own level.
int ParseLevel(std::string_view field) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size() ? value : 0;
}

}  // namespace

skeleton::Skeleton* Dresser::Target() {
  skeleton::SkeletonAnimation* a = anim.get();
  return a ? a->skeleton() : nullptr;
}

void Dresser::Start() {
  // The glow needs its renderer before the first weapon is dressed.
  if (WeaponEffectAssigner* assigner = weaponEffectAssigner.get()) assigner->renderer = renderer;
  Initialize();
}

void Dresser::Initialize() {
  if (gameObject().name() != kFighterName) return;
  DressAll();
  // Trails come after DressAll because its undressing step stops them, and DressWeapon does not
  // start them again.
  if (const Item* weapon = Equipped(SetupManager::Weapons)) SetUpTrails(*weapon);
}

void Dresser::SetUpTrails(const SetupManager::Item& weapon) {
  // -1 keeps Track from moving a trail and SetTrailsActive from starting it, so a bone left from
  // the previous weapon is not followed.
  trackedBone = trackedBone2 = -1;
  const engine::Vec3 tip{0, weapon.trailLength, 0};
  if (weapon.subCategory == 0 || weapon.subCategory == 1) {
    trackedBone = FindBone(kRightHandBone);
    trackedBone2 = FindBone(kLeftHandBone);
    if (engine::GameObject* t = weaponTrailTip2.get()) t->transform().SetLocalPosition(tip);
    engine::SetActive(weaponTrail2, true);
  } else {
    trackedBone = FindBone(kHandleBone);
  }
  if (engine::GameObject* t = weaponTrailTip.get()) t->transform().SetLocalPosition(tip);
  // SetTrailsActive only starts and stops the effects. The trail objects are built inactive, so
  // they have to be switched on here; taking the weapon off later leaves the objects on.
  engine::SetActive(weaponTrail, true);
  SetTrailsActive(true);
}

int Dresser::FindBone(const char* name) {
  const skeleton::Skeleton* s = Target();
  if (!s) return -1;
  const int i = s->data().FindBone(name);
  if (i < 0 && std::find(reportedBones_.begin(), reportedBones_.end(), name) == reportedBones_.end()) {
    reportedBones_.emplace_back(name);
    engine::Debug::LogError("figure '" + gameObject().name() + "': skeleton '" + s->data().name + "' has no bone '" +
                            name + "'; its weapon trail stays off");
  }
  return i;
}

// Stopping ignores the bones, so it reaches both trails even when none is tracked. Starting needs
// a found bone and skips an effect that already runs.
void Dresser::SetTrailsActive(bool active) {
  const std::pair<int, const engine::Ref<engine::GameObject>*> trails[] = {{trackedBone, &weaponTrail},
                                                                            {trackedBone2, &weaponTrail2}};
  for (const auto& [bone, trail] : trails) {
    render::WeaponTrail* effect = TrailOf(*trail);
    if (!effect) continue;
    if (!active) effect->Deactivate();
    else if (bone >= 0 && !effect->active()) effect->Activate();
  }
}

void Dresser::Update() {
  Track(trackedBone, weaponTrail);
  Track(trackedBone2, weaponTrail2);
}

void Dresser::Track(int bone, const engine::Ref<engine::GameObject>& trail) {
  engine::GameObject* o = trail.get();
  skeleton::SkeletonAnimation* a = anim.get();
  if (bone < 0 || !o || !a || !o->activeInHierarchy()) return;
  const skeleton::Skeleton* posed = a->Pose();
  // The index was looked up when the trails were set up, so it is checked against the bones of the
  // current pose before use.
  if (!posed || static_cast<size_t>(bone) >= posed->bones().size()) return;
  const skeleton::Bone& b = posed->bones()[static_cast<size_t>(bone)];
  o->transform().SetPosition(a->transform().TransformPoint({b.worldX, b.worldY, 0}));
  // SetUpTrails puts the tip on the trail's local y axis. Taking off 90 degrees lines that axis up
  // with the bone's y axis: a bone pointing straight up (90) gives rotation 0, one at 120 gives
  // 30.
  o->transform().SetRotation(b.WorldRotationY() - 90);
}

// Returns true for an empty id, as nothing was asked for. `level` matters only to weapons, and a
// slot name not matched here falls through to DressWeapon.
bool Dresser::DressItem(std::string_view slot, const std::string& itemId, int level) {
  if (itemId.empty()) return true;
  if (slot == "head") return DressAttachment(kHatSlot, itemId, kEmptyHat);
  if (slot == "bracelet") return DressAttachment(kBraceletSlot, itemId, kEmptyBracelet);
  if (slot == "cloak") {
    const Item* item = InCategory(SetupManager::Weapons, itemId);
    if (!item) {
      engine::Debug::LogError("no weapon '" + itemId + "' in the configuration to wear as a cape; the cape is unchanged");
      return false;
    }
    return ToggleCloak(true, item);
  }
  return DressWeapon(itemId, level);
}

bool Dresser::DressAttachment(const char* slot, const std::string& itemId, const char* emptyId) {
  skeleton::Skeleton* s = Target();
  if (!s) return false;
  if (s->data().FindSlot(slot) < 0) {
    LogOnce("skeleton '" + s->data().name + "' has no slot '" + slot + "': nothing is worn there");
    return false;
  }
  // The empty id stands for wearing nothing and becomes an empty attachment name: "hat0" clears
  // the hat slot, while "hat3" shows "Items/hat3".
  return s->SetAttachment(slot, itemId == emptyId ? std::string() : kItemAttachments + itemId);
}

bool Dresser::DressWeapon(const std::string& itemId, int level) {
  // Everything is checked before anything changes, so a weapon that cannot be worn leaves the
  // figure as it was, glow included.
  const Item* item = InCategory(SetupManager::Weapons, itemId);
  if (!item) {
    engine::Debug::LogError("no weapon '" + itemId + "' in the configuration; the weapon is unchanged");
    return false;
  }
  skeleton::Skeleton* s = Target();
  if (!s) return false;
  if (!s->data().FindSkin(itemId)) {
    engine::Debug::LogError("skeleton '" + s->data().name + "' has no skin '" + itemId + "'; the weapon is unchanged");
    return false;
  }
  // A level of 0 is a real level here and is passed on; only -1 is replaced by the item's own.
  if (level == -1) level = item->level;
  if (WeaponEffectAssigner* assigner = weaponEffectAssigner.get())
    assigner->AssignEffect(WeaponEffectAssigner::EffectForLevel(level));
  WearSkeletonSkin(*s, itemId);
  // `anim` needs no check of its own: Target found a skeleton, and it can only do so through
  // `anim`.
  anim->Play(0, isShowcase ? std::string(kShowcaseIdle) : WeaponAnimations::IdleName(*item), true);
  return true;
}

void Dresser::DressAll() {
  UndressAll();
  // The weapon goes first because its skin switch resets the slots; a hat or bracelet put on
  // before it would be lost. The item's first wield slot picks the branch in DressItem, and an
  // item without one is not worn.
  for (int category : {SetupManager::Weapons, SetupManager::Hats, SetupManager::Bracelets}) {
    const Item* item = Equipped(category);
    if (item && !item->wieldSlots.empty()) DressItem(item->wieldSlots[0], item->id, -1);
  }
  if (const Item* cape = Equipped(SetupManager::Capes); cape && !cape->colors.empty()) ToggleCloak(true, cape);
  if (const Item* skin = Equipped(SetupManager::Skins)) ToggleSkin(true, skin);
}

void Dresser::UndressAll() {
  UndressWeapon();
  UndressBracelet();
  UndressHat();
  ToggleSkin(false, nullptr);
  ToggleCloak(false, nullptr);
}

// Despite the name, the text is six fields split by semicolons: level, weapon, hat, bracelet,
// cape, skin. "7;sword3;hat2;;cape1;" wears sword3 at level 7, hat2 and cape1, with no bracelet
// and the bare skin.
void Dresser::DressWithJSON(std::string_view rawJson) {
  UndressAll();
  // Played before the empty check, so a figure with an empty list, or one whose weapon cannot be
  // worn, still idles.
  if (skeleton::SkeletonAnimation* a = anim.get()) a->Play(0, kShowcaseIdle, true);
  if (rawJson.empty()) return;
  const std::vector<std::string_view> fields = Split(rawJson, ';');
  if (fields.size() != 6)
    engine::Debug::LogWarning("equipment list " + Quoted(rawJson) + " has " + std::to_string(fields.size()) +
                              " fields instead of 6; the pieces it names are worn");
  auto field = [&](size_t i) { return i < fields.size() ? std::string(fields[i]) : std::string(); };
  const int level = ParseLevel(fields[0]);
  DressItem("weapon", field(1), level);
  DressItem("head", field(2), -1);
  DressItem("bracelet", field(3), -1);
  // Not sent through DressItem, whose "cloak" slot finds weapons only.
  if (const std::string id = field(4); !id.empty()) {
    if (const Item* cape = AnyItem(id)) ToggleCloak(true, cape);
    else engine::Debug::LogError("equipment list names cape " + Quoted(id) + ", which the configuration lacks; no cape is worn");
  }
  if (const std::string id = field(5); !id.empty()) {
    const Item* skin = InCategory(SetupManager::Skins, id);
    if (skin) ToggleSkin(true, skin);
    else engine::Debug::LogError("equipment list names skin " + Quoted(id) + ", which is not a skin item; the figure keeps its own");
  }
}

void Dresser::SetHatVisible(bool visible) {
  if (!visible) {
    UndressHat();
    return;
  }
  // Brings back the hat equipped in SetupManager, which need not be the one DressWithJSON put on.
  if (const Item* hat = Equipped(SetupManager::Hats)) DressItem("head", hat->id, -1);
}

void Dresser::SetWeaponVisible(bool visible) {
  if (!visible) {
    UndressWeapon();
    return;
  }
  skeleton::Skeleton* s = Target();
  const Item* weapon = Equipped(SetupManager::Weapons);
  if (s && weapon) WearSkeletonSkin(*s, weapon->id);
  SetTrailsActive(true);
}

void Dresser::DropItems() {
  SetHatVisible(false);
  SetWeaponVisible(false);
}

void Dresser::DropHat() { SetHatVisible(false); }

void Dresser::UndressWeapon() {
  if (skeleton::Skeleton* s = Target()) {
    for (const char* slot : kWeaponSlots) {
      if (s->data().FindSlot(slot) >= 0) s->SetAttachment(slot, "");
      else LogOnce("skeleton '" + s->data().name + "' has no slot '" + slot + "': no weapon is shown there");
    }
    WearSkeletonSkin(*s, kBareSkin);
  }
  SetTrailsActive(false);
}

void Dresser::UndressHat() { DressAttachment(kHatSlot, kEmptyHat, kEmptyHat); }

void Dresser::UndressBracelet() { DressAttachment(kBraceletSlot, kEmptyBracelet, kEmptyBracelet); }

bool Dresser::ToggleCloak(bool active, const SetupManager::Item* item) {
  Cloak* cape = cloak.get();
  if (active && item && !item->colors.empty()) {
    if (!cape) {
      LogOnce("figure '" + gameObject().name() + "' has no cape to wear");
      return false;
    }
    // Set before the object is switched on, so the cape already knows its fighter when it wakes.
    cape->anim = anim;
    cape->gameObject().SetActive(true);
    SetCloakColor(item->colors);
    cape->SetLength(item->length);
    return true;
  }
  if (cape) cape->gameObject().SetActive(false);
  // Hiding succeeds even without a cape object. A request to show fails here only without an item;
  // an item without colours hides the cape and still returns true.
  return !active || item;
}

void Dresser::SetCloakColor(const std::vector<std::string>& colorStrings) {
  auto parse = [](const std::string& text) {
    engine::Color c = engine::Color::clear();
    if (!render::ColorUtility::TryParseHtmlString(text, c)) {
      LogOnce("cape colour " + Quoted(text) + " is not a colour; that part of the cape is transparent");
      c = engine::Color::clear();
    }
    return c;
  };
  if (colorStrings.empty()) return;
  const engine::Color first = parse(colorStrings[0]);
  // With three or more entries the second is ignored too, and the line has one colour from end to
  // end.
  const engine::Color second = colorStrings.size() == 2 ? parse(colorStrings[1]) : first;
  Cloak* cape = cloak.get();
  if (!cape) return;
  if (render::SpriteRenderer* collar = cape->cloakSprite.get()) collar->color = first;
  if (render::LineRenderer* line = cape->lineRenderer.get()) {
    line->startColor = first;
    line->endColor = second;
  }
}

bool Dresser::ToggleSkin(bool active, const SetupManager::Item* item) {
  std::string path;
  if (active) {
    if (!item) return false;
    path = kSkinTextures + item->id;
  } else {
    if (!defaultTexture) return false;
    path = *defaultTexture;
  }
  // The picture and the renderer are checked before anything is written, so the mask and bodyLook_
  // change together or not at all.
  if (!engine::Resources::Resolve(path, {".png"})) {
    LogOnce((active ? "skin '" + item->id + "'" : std::string("the bare figure")) + " has no mask picture \"" + path +
            "\"; the figure keeps its current skin");
    return false;
  }
  render::MeshRenderer* target = renderer.get();
  if (!target) return false;
  render::MaterialPropertyBlock block;
  block.SetTexture(render::MaterialPropertyBlock::kMaskTexture, path);
  target->SetPropertyBlock(block);
  // Must precede ShapeBody, which builds its attachment names from it. Later weapon changes read
  // it again.
  bodyLook_ = active ? item->id : std::string();
  ShapeBody();
  return true;
}

void Dresser::WearSkeletonSkin(skeleton::Skeleton& s, std::string_view name) {
  s.SetSkin(name);
  ShapeBody();
}

// Compares attachment names by their index in the skeleton's name table. With skin "bones" worn, a
// slot whose setup attachment is "Head" looks for "Skins/bones/Head"; the name comes from the
// setup attachment, not from the slot.
void Dresser::ShapeBody() {
  skeleton::Skeleton* s = Target();
  if (!s) return;
  const skeleton::SkeletonData& data = s->data();
  const std::string prefix = bodyLook_.empty() ? std::string() : kSkinAttachments + bodyLook_ + "/";
  std::vector<skeleton::Slot>& slots = s->slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const int slot = static_cast<int>(i);
    // Below 0 means the slot has no setup attachment. A slot showing "Items/hat2" differs from its
    // setup and lacks the "Skins/" prefix, so it is skipped; one showing another skin's part goes
    // on and is replaced.
    const int setup = slots[i].data->attachmentName;
    const int shown = slots[i].attachmentName;
    // Only slots that show their own part (or a skin's) change: a cleared or dressed slot stays.
    if (setup < 0 || (shown != setup && (shown < 0 || !data.names[static_cast<size_t>(shown)].starts_with(kSkinAttachments))))
      continue;
    // Starting from the setup part returns a slot to the plain body when the new skin has no part
    // for it.
    int wanted = setup;
    if (!prefix.empty()) {
      const int own = data.FindName(prefix + data.names[static_cast<size_t>(setup)]);
      // The name may be in the table without belonging to this slot, so the default skin is asked
      // as well.
      if (own >= 0 && data.DefaultSkin().Find(slot, own)) wanted = own;
    }
    if (wanted != shown) s->SetAttachment(slot, wanted);
  }
}
