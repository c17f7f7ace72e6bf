// The items and packs screens as the game builds them, with the game's own configuration and
// art, driven by their buttons' operations.
#include <gtest/gtest.h>

#include "../scenes/SceneFixture.h"
#include "game/ads/ShopManager.h"
#include "game/appearance/Dresser.h"
#include "game/data/EconomyManager.h"
#include "game/scenes/SceneBuilders.h"
#include "game/ui/ItemsPanel.h"
#include "game/ui/PacksPanel.h"
#include "game/data/SaveKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/Slot.h"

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
  static EconomyManager& Wallet() { return EconomyManager::GetInstance(); }
};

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

  p.ChangeCategory(SetupManager::VictoryPoses);
  p.ChangeItem(1);
  Frames(2);
  EXPECT_EQ(Shown(p), "VictoryPose1");
  EXPECT_EQ(p.playerShowcaseAnim->CurrentName(0), "VictoryPose1");
  skeleton::Skeleton* figure = p.playerShowcaseAnim->skeleton();
  ASSERT_NE(figure, nullptr);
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
  Wallet().souls = 999;
  p.OpenBuyPopup();
  EXPECT_FALSE(p.buyPopup->buttons[0]->interactable()) << "too few souls";
  EXPECT_TRUE(p.buyPopup->reasons[0]->gameObject().activeSelf()) << "and it says why";
  Wallet().souls = 30000;
  p.OpenBuyPopup();
  p.BuyWithSoul();
  EXPECT_EQ(Wallet().souls, 29000);
  EXPECT_EQ(Cat(0).equippedItemId, "dagger1");
  EXPECT_TRUE(p.playButtons->activeSelf());
  EXPECT_FALSE(p.buyButton->activeSelf());

  p.tierUpgradePopup->title->SetText("");
  p.OpenTierUpgradePopup();
  EXPECT_EQ(p.tierUpgradePopup->title->text(), "T2 Dagger");
  EXPECT_FALSE(p.tierUpgradeButton->interactable()) << "no tier stone held";

  EXPECT_FALSE(p.tierButtons[1]->text->activeSelf()) << "tier 2 starts locked";
  for (int i = 0; i < 2; ++i) p.UpgradeItem(true);  // to level 3 for souls
  EXPECT_EQ(ItemById("dagger1").level, 3);
  p.OpenUpgradePopup();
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
  EXPECT_TRUE(p.packItems[0]->gameObject().activeSelf()) << "the jades are always shown";
  EXPECT_TRUE(p.packItems[PacksPanel::kItemSlot]->gameObject().activeSelf()) << "pack 2 always drops an item";
  EXPECT_EQ(p.packItemsCanvas->alpha(), 0) << "the reveal fades in";
  Frames(30);
  EXPECT_GT(p.packItemsCanvas->alpha(), 0.3f);
}

}  // namespace
