// The Dresser's rules on the real fighter: equipment strings, glows by level, trails by weapon
// kind, skins and what bad input leaves behind.
#include <random>

#include "FigureFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/WeaponTrail.h"

namespace {

// What the figure should wear after a string is applied. An empty weapon part, hat or bracelet
// means nothing in that slot, whereas an empty mask or a glow of 0 means that the test does not
// check it.
struct Worn {
  std::string weapon, hat, bracelet;
  bool cape;
  std::string mask;
  int glow;
};

struct EquipmentCase {
  const char* text;
  Worn worn;
};

// The fields are level, weapon, hat, bracelet, cape and skin, in that order. In the first string
// level 4 gives glow 2, in the second level 6 gives glow 3. An item is accepted only in its own
// place: hat1 in the weapon field leaves the "default" weapon skin on.
const EquipmentCase kEquipment[] = {
    {"4;sword3;hat2;bracelet1;cape5;skin1", {"sword3", "Items/hat2", "Items/bracelet1", true, "Textures/skin1", 2}},
    {"6;polearm2;hat0;bracelet0;cape0;skin0", {"polearm2", "", "", false, "", 3}},
    // Only the weapon fields: the rest stays bare.
    {"2;dagger1", {"dagger1", "", "", false, "", 1}},
    // An unreadable level is 0; unknown ids and ids of the wrong kind dress nothing in their place.
    {"x;axe1;nohat;bracelet2;nocape;sword1", {"axe1", "", "Items/bracelet2", false, "", 1}},
    {"5;hat1;sword1;hat2;hat3;cape5", {"default", "", "", false, "", 0}},
    {"", {"default", "", "", false, "", 0}},
    {";;;;;;;;;;", {"default", "", "", false, "", 0}},
    {"7;fist3;hat4", {"fist3", "Items/hat4", "", false, "", 2}},
};

}  // namespace

TEST_F(FigureTest, EquipmentStringsDressWhatTheyCanAndNothingElse) {
  for (const EquipmentCase& c : kEquipment) {
    SCOPED_TRACE(c.text);
    Dresser& d = Figure();
    // Without this full outfit, a string that fails to clear a slot would go unnoticed, because a
    // new figure is bare anyway.
    d.DressWithJSON("4;sword1;hat1;bracelet3;cape8;skin1");  // something to take off first
    d.DressWithJSON(c.text);
    EXPECT_EQ(WeaponSkin(d), c.worn.weapon);
    EXPECT_EQ(Attachment(d, "Hat"), c.worn.hat);
    EXPECT_EQ(Attachment(d, "Bracer"), c.worn.bracelet);
    EXPECT_EQ(CapeShown(d), c.worn.cape);
    EXPECT_EQ(d.anim->CurrentName(0), "GeneralIdle");
    if (c.worn.glow) {
      EXPECT_EQ(d.weaponEffectAssigner->activeEffect(), c.worn.glow);
    }
    // The mask stays what it was when the string names none (the figure has no default mask).
    if (!c.worn.mask.empty()) {
      EXPECT_EQ(Mask(d), c.worn.mask);
    }
    // The figure is destroyed and a frame passes before the next case makes its own, so figures do
    // not pile up in the scene.
    engine::Destroy(&d.gameObject());
    Frames(1);
  }
}

TEST_F(FigureTest, BadEquipmentStringsSayWhatTheySkipInOneLineEach) {
  Dresser& d = Figure();
  d.DressWithJSON("2;dagger1");
  // A short string is reported, yet the fields it does have are still used, as the dagger1 row of
  // the table shows.
  EXPECT_EQ(LogLines("has 2 fields instead of 6"), 1);
  // Each field fails by itself. The unknown weapon comes first and the hat after it is still put
  // on, which the last check confirms. The newline in the skin field has to appear as a question
  // mark in the log.
  d.DressWithJSON("1;nosuchweapon;hat1;;nocape;\nskin");
  EXPECT_EQ(LogLines("no weapon 'nosuchweapon'"), 1);
  EXPECT_EQ(LogLines("cape \"nocape\""), 1);
  EXPECT_EQ(LogLines("skin \"?skin\""), 1) << "outside text is logged on one line";
  EXPECT_EQ(Attachment(d, "Hat"), "Items/hat1");
}

TEST_F(FigureTest, GlowFollowsTheWeaponLevelAndOnlyOneGlowShows) {
  // Level 6 alone gives glow 3. The other levels tested from 4 up give 2, and those below 4 give
  // 1, level 0 included, so a worn weapon is never without a glow here.
  const std::pair<int, int> kByLevel[] = {{0, 1}, {1, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 2}, {12, 2}};
  Dresser& d = Figure();
  for (const auto& [level, glow] : kByLevel) {
    EXPECT_EQ(WeaponEffectAssigner::EffectForLevel(level), glow) << "level " << level;
    // The same figure goes through all the levels, so each step must also put out the glow of the
    // step before, for example the one from level 6 when level 7 returns to glow 2.
    ASSERT_TRUE(d.DressItem("weapon", "sword2", level));
    EXPECT_EQ(d.weaponEffectAssigner->activeEffect(), glow) << "level " << level;
    EXPECT_EQ(GlowsOn(d), 1) << "a gold or lightning glow from before is switched off, level " << level;
    EXPECT_EQ(d.weaponEffectAssigner->renderer.get(), d.renderer.get());
  }
  // The item's own level when none is given.
  SetupManager::items.at("axe2")->level = 6;
  // A level of -1 asks for the item's own, which was just set to 6, hence effect 3.
  ASSERT_TRUE(d.DressItem("weapon", "axe2", -1));
  EXPECT_EQ(d.weaponEffectAssigner->activeEffect(), 3);
  EXPECT_EQ(d.renderer->sharedMaterial->name, "WeaponLightning");
  // An empty id changes nothing, not even the glow; an unknown one neither.
  EXPECT_TRUE(d.DressItem("weapon", "", 1));
  // The empty id counts as success and the unknown one as failure, but neither touches the figure.
  // Both pass level 1, which would give glow 1 if it were applied, so a glow still at 3 proves
  // that nothing ran.
  EXPECT_FALSE(d.DressItem("weapon", "sword9", 1));
  EXPECT_EQ(d.weaponEffectAssigner->activeEffect(), 3);
  EXPECT_EQ(WeaponSkin(d), "axe2");
}

TEST_F(FigureTest, SlotKindsAndTheEmptyItems) {
  Dresser& d = Figure();
  EXPECT_TRUE(d.DressItem("head", "hat3", -1));
  EXPECT_TRUE(d.DressItem("bracelet", "bracelet4", -1));
  EXPECT_EQ(Attachment(d, "Hat"), "Items/hat3");
  EXPECT_EQ(Attachment(d, "Bracer"), "Items/bracelet4");
  // The items ending in 0 are real items that clear their slot, so dressing them succeeds and
  // takes off what was there.
  EXPECT_TRUE(d.DressItem("head", "hat0", -1));
  EXPECT_TRUE(d.DressItem("bracelet", "bracelet0", -1));
  EXPECT_EQ(Attachment(d, "Hat"), "");
  EXPECT_EQ(Attachment(d, "Bracer"), "");
  EXPECT_EQ(LogLines("Items/hat0"), 0) << "no attachment is looked up for the empty items";
  // A weapon without colours worn as a cape hides it; an unknown one is refused.
  EXPECT_TRUE(d.DressItem("cloak", "sword1", -1));
  EXPECT_FALSE(CapeShown(d));
  EXPECT_FALSE(d.DressItem("cloak", "cape3", -1)) << "capes are looked up among the weapons";
  EXPECT_FALSE(d.DressItem("head", "bracelet1", -1)) << "a bracelet is no hat";
  // The refused bracelet must not have reached the hat slot, which hat0 emptied earlier.
  EXPECT_EQ(Attachment(d, "Hat"), "");
  // A weapon on a showcase figure idles in the showcase idle; the fighter in its weapon's idle.
  EXPECT_TRUE(d.DressItem("weapon", "polearm1", 1));
  EXPECT_EQ(d.anim->CurrentName(0), "GeneralIdle");
  // The flag is read when a weapon is dressed, so the same polearm has to be dressed again before
  // the idle changes.
  d.isShowcase = false;
  EXPECT_TRUE(d.DressItem("weapon", "polearm1", 1));
  EXPECT_EQ(d.anim->CurrentName(0), "PolearmIdle0");
}

TEST_F(FigureTest, TwoTrailsForPairedWeaponsOneForTheRest) {
  // One weapon and the bones its trails should ride on. With a null bone2 the second trail has to
  // be switched off and its tracked bone has to be -1.
  struct TrailCase {
    const char* weapon;
    const char* bone;
    const char* bone2;  // null: no second trail
  };
  const TrailCase kCases[] = {{"fist2", "RightHandWeapon", "LeftHandWeapon"},
                              {"dagger3", "RightHandWeapon", "LeftHandWeapon"},
                              {"sword1", "LowerHandle", nullptr},
                              {"axe4", "LowerHandle", nullptr},
                              {"polearm2", "LowerHandle", nullptr}};
  for (const TrailCase& c : kCases) {
    SCOPED_TRACE(c.weapon);
    engine::Engine::Reset();
    // The item has to be equipped before the figure is made, because the fighter dresses in the
    // equipped items by itself.
    Equip(c.weapon);
    Dresser& d = Figure(Dresser::kFighterName, 3);
    const auto& data = d.anim->skeleton()->data();
    const float length = ItemById(c.weapon).trailLength;
    // Tracked bones are kept as indices into the skeleton's data, not as names or pointers. The
    // same index is used further down to pick the posed bone.
    EXPECT_EQ(d.trackedBone, data.FindBone(c.bone));
    EXPECT_EQ(d.weaponTrailTip->transform().localPosition(), engine::Vec3(0, length, 0));
    EXPECT_TRUE(d.weaponTrail->activeSelf());
    EXPECT_TRUE(d.weaponTrail->GetComponent<render::WeaponTrail>()->active());
    auto* second = d.weaponTrail2->GetComponent<render::WeaponTrail>();
    if (c.bone2) {
      EXPECT_EQ(d.trackedBone2, data.FindBone(c.bone2));
      EXPECT_EQ(d.weaponTrailTip2->transform().localPosition(), engine::Vec3(0, length, 0));
      EXPECT_TRUE(d.weaponTrail2->activeSelf());
      EXPECT_TRUE(second->active());
    } else {
      EXPECT_EQ(d.trackedBone2, -1);
      EXPECT_FALSE(d.weaponTrail2->activeSelf());
    }
    // The trail rides on its bone, turned so that the tip lies along the bone's Y axis.
    Frames(3);
    const skeleton::Bone& b = d.anim->Pose()->bones()[static_cast<size_t>(d.trackedBone)];
    const engine::Vec3 grip = d.anim->transform().TransformPoint({b.worldX, b.worldY, 0});
    EXPECT_NEAR((d.weaponTrail->transform().position() - grip).Length(), 0, 1e-4f);
    // The trail's length is in skeleton units, but LocalToWorld applies the bone's scale, so the
    // length is divided by it first. With a scale of 2 and a length of 0.8, the local 0.4 comes
    // out as 0.8 again.
    const engine::Vec2 tipAt = b.LocalToWorld({0, length / b.WorldScaleY()});
    const engine::Vec3 tip = d.anim->transform().TransformPoint({tipAt.x, tipAt.y, 0});
    EXPECT_NEAR((d.weaponTrailTip->transform().position() - tip).Length(), 0, 1e-3f);
  }
}

TEST_F(FigureTest, DroppedGearComesBackWithItsTrailsButNotTheHat) {
  Equip("dagger2");
  Equip("hat2");
  Dresser& d = Figure(Dresser::kFighterName);
  // The component pointers are taken before the drop and used after it: dropping switches the
  // trails off and does not replace them.
  auto* trail = d.weaponTrail->GetComponent<render::WeaponTrail>();
  auto* trail2 = d.weaponTrail2->GetComponent<render::WeaponTrail>();
  d.DropItems();
  EXPECT_EQ(WeaponSkin(d), "default");
  EXPECT_FALSE(trail->active());
  EXPECT_FALSE(trail2->active());
  // Showing the weapon again restores its skin and both trails in one call. The hat is not part of
  // it, so its slot stays empty.
  d.SetWeaponVisible(true);
  EXPECT_EQ(WeaponSkin(d), "dagger2");
  EXPECT_TRUE(trail->active());
  EXPECT_TRUE(trail2->active());
  EXPECT_EQ(Attachment(d, "Hat"), "");
}

TEST_F(FigureTest, SkinMasksAndTheirAbsence) {
  Dresser& d = Figure();
  // With no default mask set, a skin that cannot be shown has nothing to fall back on, and the
  // calls below have to report failure.
  d.defaultTexture.reset();
  EXPECT_FALSE(d.ToggleSkin(true, &ItemById("skin2"))) << "skin2 has no mask picture";
  EXPECT_TRUE(d.renderer->propertyBlock().empty()) << "a skin without a picture changes nothing";
  EXPECT_TRUE(d.ToggleSkin(true, &ItemById(kMaskedSkin)));
  EXPECT_EQ(Mask(d), "Textures/skin1");
  EXPECT_FALSE(d.ToggleSkin(true, &ItemById("skin3")));
  // Passing false with no item asks for the default mask. Without one the call fails and the
  // earlier mask stays, so a figure never loses its skin to a failed switch.
  EXPECT_FALSE(d.ToggleSkin(false, nullptr)) << "without a default mask the skin stays";
  EXPECT_EQ(Mask(d), "Textures/skin1");
  d.defaultTexture = "Textures/Missing";
  EXPECT_FALSE(d.ToggleSkin(false, nullptr)) << "nor with a default mask that has no picture";
  d.defaultTexture = kDefaultMask;
  EXPECT_TRUE(d.ToggleSkin(false, nullptr));
  EXPECT_EQ(Mask(d), kDefaultMask);
  // skin2 has been tried once so far. The second try below fails as well but must not add another
  // line.
  EXPECT_EQ(LogLines("skin 'skin2' has no mask picture"), 1);
  d.ToggleSkin(true, &ItemById("skin2"));
  EXPECT_EQ(LogLines("skin 'skin2' has no mask picture"), 1) << "said once";
}

TEST_F(FigureTest, TheFighterDressesInTheEquippedItems) {
  Equip("axe3");
  Equip("hat5");
  Equip("bracelet2");
  Equip("cape9");
  Equip(kMaskedSkin);
  SetupManager::items.at("axe3")->level = 4;
  // Making the fighter is what dresses it, so the equipped items and the axe's level of 4 have to
  // be in place before this line. That level is where effect 2 comes from.
  Dresser& d = Figure(Dresser::kFighterName);
  EXPECT_EQ(WeaponSkin(d), "axe3");
  EXPECT_EQ(Attachment(d, "Hat"), "Items/hat5");
  EXPECT_EQ(Attachment(d, "Bracer"), "Items/bracelet2");
  EXPECT_TRUE(CapeShown(d));
  EXPECT_EQ(Mask(d), "Textures/skin1");
  EXPECT_EQ(d.weaponEffectAssigner->activeEffect(), 2);
  d.UndressAll();
  // Undressing puts the "default" weapon skin back. Having no weapon is a skin of its own, not an
  // empty name.
  EXPECT_EQ(WeaponSkin(d), "default");
  EXPECT_EQ(Attachment(d, "Hat"), "");
  EXPECT_EQ(Attachment(d, "Bracer"), "");
  EXPECT_FALSE(CapeShown(d));
  // A figure by another name waits for its screen to dress it.
  Dresser& showcase = Figure("Showcase", 4);
  EXPECT_EQ(WeaponSkin(showcase), "default");
  EXPECT_FALSE(CapeShown(showcase));
}

// A skeleton with none of the names the Dresser looks for.
TEST_F(FigureTest, ASkeletonWithoutTheNamedPartsSaysSoOnce) {
  // The skeleton has one bone and one slot, but it keeps an empty sword1 skin and both idle
  // animations. The weapon can therefore still be worn, and only the named bones and slots are
  // missing.
  const char* kBare = R"({"skeleton": {"name": "bare"}, "bones": [{"name": "root"}],
    "slots": [{"name": "body", "bone": "root", "attachment": "box"}],
    "skins": [{"name": "default", "attachments": {"body": {"box": {"type": "polygon",
      "vertices": [0,0, 1,0, 1,1], "color": "ffffffff"}}}}, {"name": "sword1", "attachments": {}}],
    "animations": {"GeneralIdle": {}, "SwordIdle0": {}}})";
  Equip("sword1");
  Equip("hat1");
  Equip("cape4");
  // The figure is put together by hand because it needs its own skeleton. It takes the fighter's
  // name so that it dresses in the equipped items.
  auto& figure = engine::GameObject::Create(Dresser::kFighterName);
  auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
  std::string error;
  // Everything after this needs a loaded skeleton, so a parse error ends the test here and shows
  // its text.
  ASSERT_TRUE(anim.Initialize(skeleton::LoadSkeletonData(kBare, &error))) << error;
  Dresser& d = DressedFigure::Build(figure, anim, false);
  Frames(3);
  // Dressing twice more, with frames before and after, gives every missing name several chances to
  // be reported again. The counts below must still be 1.
  d.DressAll();
  d.DressAll();
  Frames(3);
  EXPECT_EQ(WeaponSkin(d), "sword1");
  EXPECT_EQ(d.trackedBone, -1);
  EXPECT_EQ(LogLines("has no bone 'LowerHandle'"), 1);
  EXPECT_EQ(LogLines("has no slot 'Hat'"), 1);
  EXPECT_EQ(LogLines("has no slot 'Weapon'"), 1);
  EXPECT_EQ(LogLines("has no bone 'Head'"), 1) << "the cape says it once";
}

// Strings put together from pieces of good and bad ones: never a crash, and never a piece that
// the string does not name in its place.
TEST_F(FigureTest, MangledEquipmentStringsNeverDressTheWrongPiece) {
  // Besides good ids there is a number too large for an int, paths, bytes that are not valid
  // UTF-8, and bare separators that shift whatever follows into a later field.
  const char* kPieces[] = {"4", "-1", "999999999999", "6", "sword2", "dagger4", "hat3", "hat0", "bracelet2", "cape5",
                           "cape0", "skin1", "Items/hat1", "../Data/Config", "", " ", "\xff\xfe", ";", ";;"};
  // The fixed seed gives the same 400 strings on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // One figure is kept for all the rounds, so a piece left over from an earlier string shows up as
  // a wrong one.
  Dresser& d = Figure();
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 9);
    // Zero to eight pieces are joined, and zero gives the empty string. The pieces "4", ";;" and
    // "sword2" make "4;;;;sword2", where the sword lands in field 4, the cape's place, and must
    // not be worn as a weapon.
    for (int i = 0; i < count; ++i) text += std::string(i ? ";" : "") + kPieces[random() % std::size(kPieces)];
    SCOPED_TRACE(text);
    d.DressWithJSON(text);
    // The text is split here independently of the Dresser. Starting with one field makes the empty
    // string a single empty field, and every separator opens another, so empty fields keep their
    // place.
    std::vector<std::string> fields(1);
    for (char c : text) {
      if (c == ';') fields.emplace_back();
      else fields.back().push_back(c);
    }
    // Short strings are padded to six fields so that the indices below exist. Longer ones keep
    // their extra fields, which no check reads.
    fields.resize(std::max<size_t>(fields.size(), 6));
    const std::string weapon = WeaponSkin(d), hat = Attachment(d, "Hat"), bracelet = Attachment(d, "Bracer");
    // These checks go one way only: a slot may stay bare, but what it shows must be named in its
    // own field. That good pieces do get dressed is checked by the table test.
    EXPECT_TRUE(weapon == "default" || weapon == fields[1]);
    EXPECT_TRUE(hat.empty() || hat == "Items/" + fields[2]);
    EXPECT_TRUE(bracelet.empty() || bracelet == "Items/" + fields[3]);
    // Of the pieces above, cape5 is the only one that can show a cape, since cape0 hides it.
    EXPECT_TRUE(!CapeShown(d) || fields[4] == "cape5");
  }
}
