#include "game/appearance/Dresser.h"

#include "game/data/SetupManager.h"

namespace {
constexpr const char* kWeaponSlots[] = {"Weapon", "InnerLeftHandWeapon", "OuterLeftHandWeapon", "InnerRightHandWeapon",
                                        "OuterRightHandWeapon"};
}  // namespace

skeleton::Skeleton* Dresser::Target() {
  skeleton::SkeletonAnimation* a = anim.get();
  return a ? a->skeleton() : nullptr;
}

std::string Dresser::EquippedId(int category) {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(category);
  return cat && cat->equippedItem ? cat->equippedItem->id : std::string();
}

void Dresser::Start() {
  if (!dressOnStart) return;
  SetWeaponVisible(true);
  SetHatVisible(true);
}

void Dresser::SetHatVisible(bool visible) {
  if (!visible) {
    UndressHat();
    return;
  }
  skeleton::Skeleton* s = Target();
  const std::string id = EquippedId(SetupManager::Hats);
  if (!s || id.empty()) return;
  s->SetAttachment(kHatSlot, id == kEmptyHat ? std::string() : "Items/" + id);
}

void Dresser::SetWeaponVisible(bool visible) {
  if (!visible) {
    UndressWeapon();
    return;
  }
  skeleton::Skeleton* s = Target();
  const std::string id = EquippedId(SetupManager::Weapons);
  if (s && !id.empty()) s->SetSkin(id);
}

void Dresser::DropItems() {
  SetHatVisible(false);
  SetWeaponVisible(false);
}

void Dresser::DropHat() { SetHatVisible(false); }

void Dresser::UndressWeapon() {
  skeleton::Skeleton* s = Target();
  if (!s) return;
  for (const char* slot : kWeaponSlots) s->SetAttachment(slot, "");
  s->SetSkin(kBareSkin);
}

void Dresser::UndressHat() {
  if (skeleton::Skeleton* s = Target()) s->SetAttachment(kHatSlot, "");
}
