#pragma once
// Turns equipment into what a fighter looks like: the weapon as a skeleton skin with its glow and
// trails, hats and bracelets as attachments in their slots, the cape as the Cloak, and the skin
// item as a recolouring mask on the figure's renderer (and, for a skin that changes the body's
// shape, such as a skeleton, the body parts the skeleton holds for it). The fighting figure (an
// object named "Character") dresses itself in the equipped items on start; showcase figures are
// dressed by their screens, from the equipped items or from an equipment list string.
//
// Failures never throw: an item id the configuration lacks, a skin, slot or attachment the
// skeleton lacks, or a skin item without a mask picture logs one line and leaves that piece as it
// was; the operations return false for it. Everything else is still dressed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/appearance/Cloak.h"
#include "game/appearance/WeaponEffectAssigner.h"
#include "game/data/SetupManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"

class Dresser : public engine::Component {
 public:
  static constexpr const char* kFighterName = "Character";
  static constexpr const char* kHatSlot = "Hat";
  static constexpr const char* kBraceletSlot = "Bracer";
  static constexpr const char* kEmptyHat = "hat0";
  static constexpr const char* kEmptyBracelet = "bracelet0";
  static constexpr const char* kBareSkin = "default";
  static constexpr const char* kShowcaseIdle = "GeneralIdle";
  static constexpr const char* kSkinTextures = "Textures/";
  static constexpr const char* kItemAttachments = "Items/";
  // A skin's own body parts: slot S shows "Skins/<skin id>/S" while the skin is worn, when the
  // skeleton has one.
  static constexpr const char* kSkinAttachments = "Skins/";
  // The slots a weapon skin fills, cleared when the weapon comes off.
  static constexpr const char* kWeaponSlots[] = {"Weapon", "InnerLeftHandWeapon", "OuterLeftHandWeapon",
                                                 "InnerRightHandWeapon", "OuterRightHandWeapon"};
  // Bones the trails follow: one hand each for paired weapons, the handle for the rest.
  static constexpr const char* kRightHandBone = "RightHandWeapon";
  static constexpr const char* kLeftHandBone = "LeftHandWeapon";
  static constexpr const char* kHandleBone = "LowerHandle";

  engine::Ref<Cloak> cloak;
  // Mask of the bare figure (a texture path), restored when the skin item comes off.
  std::optional<std::string> defaultTexture;
  engine::Ref<render::MeshRenderer> renderer;
  engine::Ref<skeleton::SkeletonAnimation> anim;
  // Menu figures idle in "GeneralIdle" after a weapon change instead of the weapon's fighting idle.
  bool isShowcase = false;
  engine::Ref<WeaponEffectAssigner> weaponEffectAssigner;
  engine::Ref<engine::GameObject> weaponTrail, weaponTrail2;
  engine::Ref<engine::GameObject> weaponTrailTip, weaponTrailTip2;

  // Bones the two trails follow (indices into the skeleton's bones), -1 when absent.
  int trackedBone = -1, trackedBone2 = -1;

  void Start() override;
  void Update() override;

  // Dresses the fighting figure (only an object named "Character") and sets up its trails.
  void Initialize();
  // Points the trails at `weapon`'s bones (both hands for fist weapons and daggers, the handle
  // for the rest), their tips at its trail length, and switches them on.
  void SetUpTrails(const SetupManager::Item& weapon);

  // Wears `itemId` in `slot`: "head", "bracelet", "cloak" (a weapon's cape), anything else a
  // weapon at `level` (-1: the item's own level). An empty id changes nothing.
  bool DressItem(std::string_view slot, const std::string& itemId, int level);
  // Undresses, then wears the equipped weapon, hat, bracelet, cape and skin.
  void DressAll();
  void UndressAll();
  // Undresses to "GeneralIdle", then wears what an equipment list string names, each piece on
  // its own: a missing field, an unknown id or a piece the skeleton lacks skips only that piece.
  void DressWithJSON(std::string_view rawJson);

  void SetHatVisible(bool visible);
  // Shows the equipped weapon's skin and its trails again, or takes the weapon off. The glow and
  // the animation stay as they are.
  void SetWeaponVisible(bool visible);
  // Hides hat and weapon (the fighter lost them).
  void DropItems();
  void DropHat();

  void UndressWeapon();
  void UndressHat();
  void UndressBracelet();

  // Shows the cape in `item`'s colours and length, or hides it (inactive, no item, no colours).
  bool ToggleCloak(bool active, const SetupManager::Item* item);
  // Puts `item`'s mask ("Textures/" + id) on the renderer, and its own body parts in their slots,
  // or the default mask and the plain body when inactive. Without the picture (or without a
  // default mask) the mask and the body stay as they were.
  bool ToggleSkin(bool active, const SetupManager::Item* item);
  // Colours the cape: the first entry at the collar and the line's start; the second entry (when
  // there are exactly two) at its end, otherwise the first again. Unreadable text is transparent.
  void SetCloakColor(const std::vector<std::string>& colorStrings);

 private:
  skeleton::Skeleton* Target();
  // The bone's index, or -1 (logged once per name and figure).
  int FindBone(const char* name);
  void SetTrailsActive(bool active);
  void Track(int bone, const engine::Ref<engine::GameObject>& trail);
  bool DressWeapon(const std::string& itemId, int level);
  bool DressAttachment(const char* slot, const std::string& itemId, const char* emptyId);
  // Switches the skeleton's skin, then puts the worn skin's body parts back, as a skin switch
  // resets every slot to its setup attachment.
  void WearSkeletonSkin(skeleton::Skeleton& s, std::string_view name);
  // Shows the body parts of `bodyLook_` where the skeleton has them, the setup parts elsewhere.
  void ShapeBody();

  std::string bodyLook_;  // id of the skin item whose mask is on, empty for the bare figure

  std::vector<std::string> reportedBones_;
};
