#pragma once
// The items screen: browse the six categories and their tiers, look at an item's stats, and buy,
// upgrade, equip and unlock tiers. A showcase figure wears the equipped items and the one looked
// at. The selection lives as long as the screen; every purchase is saved as it happens.
#include <array>
#include <functional>
#include <vector>

#include "game/appearance/Dresser.h"
#include "game/data/SetupManager.h"
#include "game/ui/ItemsPanelParts.h"
#include "game/ui/PopUp.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class ItemsPanel : public engine::Component {
 public:
  using Item = SetupManager::Item;
  static inline engine::Ref<ItemsPanel> instance;

  // ---- Set by the scene ----
  std::vector<engine::Ref<TierButton>> tierButtons;
  engine::Ref<ui::Label> itemNameText, itemDescriptionText;
  // Exactly one is shown: buy (not owned), equip (owned), play buttons (owned and equipped).
  engine::Ref<engine::GameObject> equipButton, playButtons, buyButton;
  // The upgrade area (0) and its variants (1 to 4), see UpdateUpgradeButtons.
  std::array<engine::Ref<engine::GameObject>, 5> upgradePanels;
  std::vector<engine::Ref<ItemStat>> itemStatContainers;
  engine::Ref<ui::Label> scoreMultiplierText;
  engine::Ref<Dresser> playerDresser;
  engine::Ref<BuyPopup> buyPopup;      // souls
  engine::Ref<BuyPopup> upgradePopup;  // button and amount 0: souls; 1: stones
  engine::Ref<PopUp> buyWithJadePopup, tierUpgradePopup;
  engine::Ref<ui::Label> jadePopupPriceAmount;
  engine::Ref<ui::Button> jadeBuyButton, tierUpgradeButton;
  engine::Ref<ui::Image> upgradeStoneImage;
  engine::Ref<engine::GameObject> loadingObject;
  engine::Ref<skeleton::SkeletonAnimation> playerShowcaseAnim;
  // Builds tab i under `categoryParent`; the panel wires it up.
  std::function<CategoryButton&(engine::GameObject& parent, int i)> categoryButtonTemplate;
  engine::Ref<engine::GameObject> categoryParent;
  // Extras of the screen, each may be unset: the price on the buy button, the item's picture,
  // its place in the tier list ("2 / 5"), why the jade and tier-upgrade confirms are disabled,
  // the tier stones held, the button that unlocks a tier with a stone, and a short notice.
  engine::Ref<ui::Label> buyPriceText, itemPositionText, jadeReasonText, tierReasonText, tierStoneAmount;
  engine::Ref<ui::Image> itemIcon;
  // Where the name and description start beside the picture, and how far left they move without.
  float textIndent = 0, iconWidth = 0;
  engine::Ref<engine::GameObject> tierUpgradeOffer;
  engine::Ref<ui::Label> noticeText;

  // ---- Set by the panel ----
  std::vector<engine::Ref<CategoryButton>> categoryObjects;
  std::vector<SetupManager::ItemCategory>* categories = nullptr;
  bool itemsToggled = true;
  int currentCategoryId = 0;
  int currentTier = 0;
  int currentItemId = 0;
  int currentItemState = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Initialize();

  // ---- The screen's buttons ----
  void ChangeCategory(int categoryId);
  // Who asks for a tier: only the player's tap on a locked one earns the "tier locked" notice.
  enum class TierRequest { Tap, Screen };
  void ChangeTier(int newTier, TierRequest request = TierRequest::Tap);
  void NextTierButtonPressed();
  void ChangeItem(int side);
  void EquipItem();
  void OpenBuyPopup();
  void BuyWithSoul();
  void BuyWithJade();
  void UpgradeButtonPressed();
  void UpgradeItem(bool withSoul);
  void TierUpgradeButtonPressed();
  void TierUpgrade();
  void ShopClicked();
  void PacksClicked();
  void SurvivalClicked();
  void Back();
  void RankingsClicked(bool showDaily);

  // ---- Refreshing ----
  void UpdateCategoryButtons();
  void UpdateItem();
  void UpdateItemButtons(int state);
  void UpdateUpgradeButtons(int state);
  void UpdateTierButtons();
  void UpdateStatBar();
  void UpdateStats();
  void OpenBuyWithSoulPopup();
  void OpenBuyWithJadePopup();
  void OpenUpgradePopup();
  void OpenTierUpgradePopup();

  // The shown item; null when the configuration lacks it (logged once per selection).
  Item* ShownItem();
  SetupManager::ItemCategory* Category();
  // The entry `position` of tier list `tier` of the current category, or null.
  Item* Entry(int tier, int position);
  // The upgrade panel (1 to 4) shown for `item`, or 0 when the upgrade area is hidden.
  static int UpgradePanelFor(const Item& item, int category, int tier);
  // Shows `text` under the item for a few seconds (why a tap did nothing).
  void ShowNotice(const std::string& text);

 private:
  void ShowcaseItem(const Item& item);
  // Tier `tier` of the shown item's row is unlocked, or the item below it is at level 4.
  bool TierOpen(int tier);
  int TierListSize(int tier);
  Item* missingReported_ = nullptr;
  bool reportedMissing_ = false;
  float noticeLeft_ = 0;
};
