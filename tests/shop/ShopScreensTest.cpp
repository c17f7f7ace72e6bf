// The items and packs screens as the game builds them, with the game's own configuration and
// art, driven by their buttons' operations.
#include <gtest/gtest.h>

#include "../scenes/SceneFixture.h"
#include "game/ads/ShopManager.h"
#include "game/appearance/Dresser.h"
#include "game/data/AchievementManager.h"
#include "game/data/EconomyManager.h"
#include "game/scenes/SceneBuilders.h"
#include "game/ui/ItemsPanel.h"
#include "game/ui/PacksPanel.h"
#include "game/ui/Purchase.h"
#include "game/data/SaveKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/input/Input.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "game/data/SaveKeys.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/Slot.h"
#include "platform/ui/InterfaceLayout.h"

namespace {

using Item = SetupManager::Item;

class ShopScreensTest : public ContentSceneTest {
 protected:
  ItemsPanel& Items() {
    SceneBuilders::Items();
    Frames(12);  // the panel initialises 0.1 s after its start
    EXPECT_NE(ItemsPanel::instance.get(), nullptr);
    return *ItemsPanel::instance;
  }
  PacksPanel& Packs() {
    SceneBuilders::Packs();
    Frames(2);
    EXPECT_NE(PacksPanel::instance.get(), nullptr);
    return *PacksPanel::instance;
  }
  static std::string Shown(ItemsPanel& p) {
    const Item* item = p.Entry(p.currentTier, p.currentItemId);
    return item ? item->id : "";
  }
  static bool Open(const engine::Ref<PopUp>& popup) { return popup && popup->isOpen; }
  static Item& Owned(const std::string& id, int level) {
    Item& item = ItemById(id);
    item.purchaseState = 1;
    item.level = level;
    return item;
  }
  static EconomyManager& Wallet() { return EconomyManager::GetInstance(); }
};

// Tiers count from 0 here, so tier 2 is the third and tier 3 the last. For weapons below the last
// tier the maximum is looked at first: level 6 of 6 gives panel 2, levels 4 and 5 give 3, and
// level 3 or less gives 1. In the last tier level 4 gives 1 again, as for other categories.
TEST(UpgradePanels, EachCaseShowsItsPanel) {
  struct Case {
    int category, tier, level, maxLevel, owned, panel;
  } cases[] = {
      {1, 0, 2, 6, 1, 1}, {1, 0, 6, 6, 1, 4},  // not the weapon track: upgrade, then the maximum
      {0, 0, 6, 6, 1, 2}, {0, 2, 6, 6, 1, 2},  // weapons up to tier 3 at their maximum
      {0, 1, 4, 6, 1, 3}, {0, 1, 5, 6, 1, 3},  // above level 3: stones or the next tier
      {0, 0, 3, 6, 1, 1}, {0, 0, 1, 6, 1, 1},  // souls or stones
      {0, 3, 6, 6, 1, 4}, {0, 3, 4, 6, 1, 1},  // the last tier is off the track
      {0, 0, 2, 6, 0, 0}, {3, 0, 1, 1, 1, 0},  // not owned; nothing to upgrade
  };
  for (const Case& c : cases) {
    Item item;
    item.level = c.level;
    item.maxLevel = c.maxLevel;
    item.purchaseState = c.owned;
    EXPECT_EQ(ItemsPanel::UpgradePanelFor(item, c.category, c.tier), c.panel)
        << "category " << c.category << " tier " << c.tier << " level " << c.level << "/" << c.maxLevel;
  }
}

TEST_F(ShopScreensTest, StepsWrapAroundTheTierListAndPosesShowNoWeapon) {
  ItemsPanel& p = Items();
  EXPECT_EQ(Shown(p), "fist1") << "opens on the equipped weapon";
  p.ChangeItem(-1);
  EXPECT_EQ(Shown(p), "polearm1") << "left of the first is the last";
  p.ChangeItem(1);
  EXPECT_EQ(Shown(p), "fist1") << "right of the last is the first";

  // Moves from weapons to poses on the same panel, so a weapon drawn before would still be there
  // if it were not taken off.
  p.ChangeCategory(SetupManager::VictoryPoses);
  p.ChangeItem(1);
  Frames(2);
  EXPECT_EQ(Shown(p), "VictoryPose1");
  EXPECT_EQ(p.playerShowcaseAnim->CurrentName(0), "VictoryPose1");
  skeleton::Skeleton* figure = p.playerShowcaseAnim->skeleton();
  ASSERT_NE(figure, nullptr);
  // Slots this skeleton lacks are skipped; each one it has must be empty.
  for (const char* slot : Dresser::kWeaponSlots) {
    if (const skeleton::Slot* s = figure->FindSlot(slot)) {
      EXPECT_EQ(s->attachment, nullptr) << slot;
    }
  }
}

TEST_F(ShopScreensTest, BuyingEquipsAndShowsPlayUpgradesOpenTheNextTierAndAStoneTitlesItsTier) {
  ItemsPanel& p = Items();
  p.ChangeItem(1);  // dagger1, not owned
  ASSERT_EQ(Shown(p), "dagger1");
  EXPECT_TRUE(p.buyButton->activeSelf());
  // One soul short of the price of 1000, which is the difference between 30000 and 29000 below.
  Wallet().souls = 999;
  p.OpenBuyPopup();
  EXPECT_FALSE(p.buyPopup->buttons[0]->interactable()) << "too few souls";
  EXPECT_TRUE(p.buyPopup->reasons[0]->gameObject().activeSelf()) << "and it says why";
  Wallet().souls = 30000;
  // The wallet was changed directly, so the popup is opened again to take in the new amount.
  p.OpenBuyPopup();
  p.BuyWithSoul();
  EXPECT_EQ(Wallet().souls, 29000);
  EXPECT_EQ(Cat(0).equippedItemId, "dagger1");
  EXPECT_TRUE(p.playButtons->activeSelf());
  EXPECT_FALSE(p.buyButton->activeSelf());

  // Cleared first, so that the text checked next can only come from opening the popup.
  p.tierUpgradePopup->title->SetText("");
  p.OpenTierUpgradePopup();
  EXPECT_EQ(p.tierUpgradePopup->title->text(), "T2 Dagger");
  EXPECT_FALSE(p.tierUpgradeButton->interactable()) << "no tier stone held";

  EXPECT_FALSE(p.tierButtons[1]->text->activeSelf()) << "tier 2 starts locked";
  // Two upgrades from level 1 reach level 3, the last step souls can pay for.
  for (int i = 0; i < 2; ++i) p.UpgradeItem(true);  // to level 3 for souls
  EXPECT_EQ(ItemById("dagger1").level, 3);
  p.OpenUpgradePopup();
  // The stone is looked up through the item, so the test does not depend on its index. Three are
  // enough for level 3 to 4.
  SetupManager::GetPackItem(ItemById("dagger1").GetUpgradeStoneIndex())->Gain(3);
  p.UpgradeItem(false);
  EXPECT_EQ(ItemById("dagger1").level, 4);
  EXPECT_TRUE(p.tierButtons[1]->text->activeSelf()) << "level 4 opens the next tier";
  p.OpenUpgradePopup();
  EXPECT_EQ(p.upgradePopup->amounts[0]->text(), "-") << "no soul price above level 3";
  EXPECT_FALSE(p.upgradePopup->buttons[0]->interactable());
  p.ChangeTier(1);
  EXPECT_EQ(Shown(p), "dagger2");
}

TEST_F(ShopScreensTest, ALevelFourItemOpensTheColumnAboveItWhicheverTierIsShown) {
  // dagger1 reached level 4 while its column above stayed locked, and dagger2 is the one shown.
  Item& dagger1 = ItemById("dagger1");
  dagger1.purchaseState = 1;
  dagger1.level = 4;
  Item& dagger2 = ItemById("dagger2");
  dagger2.purchaseState = 1;
  dagger2.Equip();
  const int dagger = dagger1.subCategory;
  ASSERT_TRUE(Cat(0).IsTierLocked(dagger, 1));
  ASSERT_TRUE(Cat(0).IsTierLocked(dagger, 2));
  ItemsPanel& p = Items();
  ASSERT_EQ(Shown(p), "dagger2");
  EXPECT_FALSE(Cat(0).IsTierLocked(dagger, 1)) << "dagger1's level opens the dagger2 column";
  EXPECT_TRUE(Cat(0).IsTierLocked(dagger, 2)) << "dagger2 is at level " << dagger2.level;
  EXPECT_TRUE(prefs::ProtectedPrefs::GetBool(savekeys::CategoryTierLock(dagger, 2), true));
  EXPECT_FALSE(prefs::ProtectedPrefs::GetBool(savekeys::CategoryTierLock(dagger, 1), true));
  EXPECT_FALSE(p.tierButtons[2]->text->activeSelf()) << "the third tier button stays locked";
}

TEST_F(ShopScreensTest, TheTierLockedNoticeShowsOnlyForATapOnALockedTier) {
  Item& dagger2 = ItemById("dagger2");
  dagger2.purchaseState = 1;
  Cat(0).categoryTierLocks[dagger2.subCategory][1] = false;
  dagger2.Equip();
  ItemsPanel& p = Items();
  ASSERT_EQ(Shown(p), "dagger2") << "opens on the equipped weapon";
  for (int i = 0; i < 3; ++i) {
    p.ChangeCategory(SetupManager::Hats);
    p.ChangeCategory(SetupManager::Weapons);
    EXPECT_FALSE(p.noticeText->gameObject().activeSelf()) << "the weapons tab opened " << i + 1 << " times";
  }
  p.ChangeItem(1);  // sword1: its second tier is locked
  ASSERT_EQ(Shown(p), "sword1");
  EXPECT_FALSE(p.noticeText->gameObject().activeSelf());
  p.ChangeTier(1);
  EXPECT_TRUE(p.noticeText->gameObject().activeSelf()) << "the player tapped a locked tier";
}

TEST_F(ShopScreensTest, TheTierPopupsStoneTimesSignAndCountStandApart) {
  ItemsPanel& p = Items();
  p.OpenTierUpgradePopup();
  Frames(2);
  std::vector<ui::Rect> row;
  for (const char* part : {"Stone", "Times", "Held"}) {
    auto o = engine::GameObject::Find(std::string("Items/TierUpgradePopup/Board/") + part);
    ASSERT_TRUE(o) << part;
    const auto rect = ui::ScreenRectOf(*o, 1280, 720);
    ASSERT_TRUE(rect) << part;
    row.push_back(*rect);
  }
  EXPECT_LE(row[0].xMax(), row[1].x) << "the stone and the times sign";
  EXPECT_LE(row[1].xMax(), row[2].x) << "the times sign and the count";
}

TEST_F(ShopScreensTest, APackWithTooFewJadesOpensTheShopAndPackThreeOffersNothing) {
  PacksPanel& p = Packs();
  p.OpenPack(0);  // none held: the buy offer
  EXPECT_TRUE(Open(p.buyPackPopup));
  EXPECT_NE(p.buyPackPopup->title->text().find(" 40 "), std::string::npos) << p.buyPackPopup->title->text();
  p.PackBought();
  EXPECT_TRUE(ShopManager::instance && Open(ShopManager::instance->popup)) << "too few jades: the shop";
  EXPECT_EQ(SetupManager::GetPack(0)->amount, 0);

  p.buyPackPopup->CloseWithoutSound();
  Frames(20);
  p.OpenPack(3);
  Frames(20);
  EXPECT_FALSE(Open(p.buyPackPopup)) << "pack 3 cannot be bought";
  EXPECT_FALSE(p.buyButtons[3]->activeSelf());

  Wallet().GainJade(400);
  p.BuyPack(2);
  p.PackBought();
  EXPECT_EQ(Wallet().jades, 0);
  EXPECT_EQ(SetupManager::GetPack(2)->amount, 1);
  p.OpenPack(2);
  EXPECT_EQ(SetupManager::GetPack(2)->amount, 0);
  EXPECT_EQ(p.packItemsCanvas->alpha(), 0) << "the reveal fades in";
  Frames(30);
  EXPECT_GT(p.packItemsCanvas->alpha(), 0.3f);
}

// The tier above opens at level 4 of the item below, not before: the tier buttons, the tier step
// and the buy all hold to it.
TEST_F(ShopScreensTest, ALevelThreeItemKeepsTheTierAboveLocked) {
  Item& dagger = Owned("dagger1", 3);
  ItemsPanel& p = Items();
  p.ChangeItem(1);
  ASSERT_EQ(Shown(p), "dagger1");
  EXPECT_TRUE(p.tierButtons[1]->lockObj->activeSelf()) << "level 3 shows the lock";
  p.ChangeTier(1);
  EXPECT_EQ(Shown(p), "dagger1") << "and the step to tier 2 is refused";

  dagger.level = 4;
  p.ChangeItem(0);
  EXPECT_FALSE(p.tierButtons[1]->lockObj->activeSelf());
  p.ChangeTier(1);
  EXPECT_EQ(Shown(p), "dagger2");
}

TEST_F(ShopScreensTest, SteppingOntoALockedTierFallsBackToTheFirstAndALockedItemCannotBeBought) {
  Owned("fist1", 4);  // its tier 2 is open
  Owned("dagger1", 3);
  ItemsPanel& p = Items();
  p.ChangeTier(1);
  ASSERT_EQ(Shown(p), "fist2");
  p.ChangeItem(1);
  EXPECT_EQ(Shown(p), "dagger1") << "dagger2 is locked while dagger1 is at level 3";

  // Shown anyway (as a stale screen could), the locked item is not for sale.
  p.currentTier = 1;
  ASSERT_EQ(Shown(p), "dagger2");
  Wallet().souls = 1'000'000;
  p.BuyWithSoul();
  EXPECT_EQ(ItemById("dagger2").purchaseState, 0);
  EXPECT_EQ(Wallet().souls, 1'000'000);
}

TEST_F(ShopScreensTest, SoulsUpgradeUpToLevelFourAndStonesAlonePastIt) {
  struct Case {
    int level;
    bool upgraded;
  } cases[] = {{1, true}, {3, true}, {4, false}, {5, false}};
  for (const Case& c : cases) {
    Item& sword = Owned("sword1", c.level);
    Wallet().souls = 1'000'000;
    EXPECT_EQ(Purchase::UpgradeWithSouls(sword), c.upgraded) << "from level " << c.level;
    EXPECT_EQ(sword.level, c.upgraded ? c.level + 1 : c.level);
    EXPECT_EQ(Wallet().souls < 1'000'000, c.upgraded) << "from level " << c.level << ": paid only when upgraded";
  }
}

TEST_F(ShopScreensTest, PackThreeOpenedFromTheHoardIsNeverBoughtForNothing) {
  SetupManager::GetPack(3)->Gain(1);
  PacksPanel& p = Packs();
  p.OpenPack(3);
  ASSERT_EQ(SetupManager::GetPack(3)->amount, 0);
  p.PackBought();  // the buy confirm, with pack 3 the last one selected
  EXPECT_EQ(SetupManager::GetPack(3)->amount, 0);
}

int Turned(const PacksPanel& p) {
  int n = 0;
  for (const auto& slot : p.packItems) n += slot && slot->gameObject().activeSelf() && slot->transform().localScale().x == 1;
  return n;
}

// Opening a pack grants and saves everything at once; the slots then turn over one after another
// (a sound each), and a tap turns over the rest. Nothing granted waits for the reveal.
TEST_F(ShopScreensTest, APackRevealsItsSlotsOneByOneAndATapShowsThemAll) {
  PacksPanel& p = Packs();
  SetupManager::GetPack(2)->amount = 2;
  const int jades = Wallet().jades;
  p.OpenPack(2);
  ASSERT_TRUE(p.revealing());
  const PackContents got = p.lastContents;
  EXPECT_EQ(SetupManager::GetPack(2)->amount, 1);
  EXPECT_EQ(Wallet().jades, jades + got.jades) << "granted before the reveal";
  EXPECT_EQ(prefs::ProtectedPrefs::GetInt(savekeys::kJades, -1), Wallet().jades) << "and saved";
  ASSERT_TRUE(got.item);
  EXPECT_EQ(SetupManager::items.at(got.item->id)->purchaseState, 1) << "the dropped item is owned";
  Frames(1);
  EXPECT_LE(Turned(p), 1) << "the first slot turns over first";
  Frames(static_cast<int>(PacksPanel::kRevealStep * 60) + 12);
  const int early = Turned(p);
  EXPECT_GE(early, 1);
  engine::GameObject* firstHidden = nullptr;
  for (const auto& slot : p.packItems) if (slot && !slot->gameObject().activeSelf()) firstHidden = &slot->gameObject();
  ASSERT_NE(firstHidden, nullptr) << "more slots still to come";
  input::Input::FeedTouchDown(0, {640, 600});  // the top of the screen, away from every button
  Frames(1);
  input::Input::FeedTouchUp(0);
  Frames(1);
  EXPECT_FALSE(p.revealing());
  const int all = Turned(p);
  EXPECT_GT(all, early) << "a tap shows the rest at once";
  EXPECT_EQ(p.packItemsCanvas->alpha(), 1);
  int expected = 2;  // the jades and the item, and each kind of stone given
  for (int n : got.stones) expected += n > 0;
  EXPECT_EQ(all, expected);
  // Opening again while a reveal runs finishes the first and starts the next.
  p.OpenPack(2);
  EXPECT_EQ(SetupManager::GetPack(2)->amount, 0);
  EXPECT_TRUE(p.revealing());
  Frames(static_cast<int>(PacksPanel::kRevealStep * 60 * 14));
  EXPECT_FALSE(p.revealing()) << "ends by itself";
}

}  // namespace

// The notice of an achievement completed on the items or packs screen (an upgrade, a purchase)
// leaves the souls and jades counters and the shop button readable.
TEST_F(ShopScreensTest, AnAchievementNoticeCoversNoneOfTheMenusCounters) {
  for (const char* screen : {"Items", "Packs"}) {
    SCOPED_TRACE(screen);
    TearDown();
    SetUp();
    if (std::string(screen) == "Items") Items();
    else Packs();
    ASSERT_TRUE(AchievementManager::instance);
    const engine::GameObject& notice = AchievementManager::instance->popup->gameObject();
    for (const char* part : {"Souls", "Jades", "SettingsButton", "ShopButton"}) {
      const engine::Ref<engine::GameObject> counter = engine::GameObject::Find(std::string(screen) + "/" + part);
      if (!counter) continue;  // the items screen has no shop button at the top
      for (const auto& [w, h] : {std::pair{1280, 720}, {1024, 768}, {2400, 1080}}) {
        const std::optional<ui::Rect> a = ui::ScreenRectOf(notice, w, h), b = ui::ScreenRectOf(*counter, w, h);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->x >= b->xMax() || a->xMax() <= b->x || a->y >= b->yMax() || a->yMax() <= b->y)
            << part << " at " << w << "x" << h;
      }
    }
  }
}
