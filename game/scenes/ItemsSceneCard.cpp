/*
 * Lays out the contents of the item card from top to bottom and gives the panel references to the
 * parts that change with the item. BuildCard runs four steps, for the heading, the stat chips, the
 * upgrade area and the action buttons, each placed at fixed offsets. Item texts start blank or at
 * zero. Presses travel back through Call, which turns a panel method into a button callback. The
 * card has to exist before the popups are built, because they look up the stat chips that are
 * stored in the panel here.
 */
#include "game/scenes/ItemsSceneParts.h"
#include "game/scenes/ShopKit.h"

namespace itemsscene {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kTopLeft{0, 1};
constexpr float kPad = 28;
constexpr Vec2 kStat{140, 70};
constexpr Vec2 kWide{270, 70};

using Action = std::function<void(ItemsPanel&)>;

// Wraps a panel action as a button callback. The Ref is asked for the panel at each press, so a
// press that finds no panel does nothing.
std::function<void()> Call(ItemsPanel& panel, Action f) {
  Ref<ItemsPanel> ref(&panel);
  return [ref, f] {
    if (ItemsPanel* p = ref.get()) f(*p);
  };
}

void BuildHeading(GameObject& card, ItemsPanel& panel) {
  GameObject& icon = Node(card, "ItemIcon");
  Pin(icon, kTopLeft, {110, 150}, {kPad, -kPad});
  panel.itemIcon = &Picture(icon, engine::Color::white());
  panel.itemIcon->preserveAspect = true;
  // These two numbers repeat the layout: 156 is the left offset of the name and description below,
  // and 128 is that offset less kPad (156 - 28), the icon's column with its gap. Change them
  // together with the offsets.
  panel.textIndent = 156;
  panel.iconWidth = 128;
  panel.itemNameText = &TextAt(card, "ItemName", "", 34, colors::kPaper, kTopLeft, {470, 52}, {156, -30}, Align::Left);
  panel.itemDescriptionText =
      &TextAt(card, "ItemDescription", "", 21, colors::kMuted, kTopLeft, {470, 110}, {156, -88}, Align::Left);
  panel.itemDescriptionText->SetAlignment(Align::Left, ui::Label::VerticalAlign::Top);
}

// Up to four stat chips in a row; a tap explains the stat.
void BuildStats(GameObject& card, ItemsPanel& panel) {
  for (int r = 0; r < 4; ++r) {
    const std::string name = "Stat" + std::to_string(r);
    // Chips step by 140 + 12 from kPad, so they start at 28, 180, 332 and 484, which fills the 660
    // wide card. The callback is empty because the ItemStat it has to reach is only added below;
    // the real listener follows once that component exists.
    ui::Button& button = shopkit::Button(card, name, "", Style::Secondary, kTopLeft, kStat,
                                         {kPad + static_cast<float>(r) * (kStat.x + 12), -214}, [] {}, kKeySprite);
    GameObject& o = button.gameObject();
    auto& stat = o.AddComponent<ItemStat>();
    GameObject& icon = Node(o, "Icon");
    Pin(icon, {0, 0.5f}, {50, 50}, {10, 3});
    stat.icon = &Picture(icon, engine::Color::white());
    stat.icon->preserveAspect = true;
    stat.value = &TextAt(o, "Value", "0", 30, colors::kPaper, {1, 0.5f}, {70, 50}, {-16, 3}, Align::Right);
    TextAt(o, "Hint", "?", 16, colors::kMuted, {1, 1}, {20, 20}, {-6, -6});
    Ref<ItemStat> ref(&stat);
    button.AddListener([ref] {
      if (ItemStat* s = ref.get()) s->OnButtonClick();
    });
    // BuildStatPopup later walks this list to give each chip its popup, so a chip left out here
    // would get none.
    panel.itemStatContainers.emplace_back(&stat);
  }
  GameObject& line = Node(card, "Mastery");
  Pin(line, kTopLeft, {600, 36}, {kPad, -300});
  TextAt(line, "Caption", "\u2605 " + T("scoreMultiplier"), 22, colors::kMuted, {0, 0.5f},
         {290, 36}, {}, Align::Left);
  // Right after the caption, whatever its language's length (the caption box is generous).
  TextAt(line, "Times", "\u00D7", 22, colors::kAccent, {0, 0.5f}, {24, 36}, {300, 0});
  // Starts at 324, where the 24 wide sign placed at 300 ends; move both if the caption box
  // changes.
  panel.scoreMultiplierText = &TextAt(line, "Value", "0", 24, colors::kAccent, {0, 0.5f}, {80, 36}, {324, 0}, Align::Left);
}

// Makes one upgrade variant that fills the area and starts switched off. As a child of the area it
// shows only while both are active.
GameObject& Variant(GameObject& area, int n) {
  GameObject& o = Node(area, "UpgradePanel" + std::to_string(n));
  Fill(o);
  o.SetActive(false);
  return o;
}

// The upgrade area and its variants: 1 upgrade (and unlock a tier with a stone), 2 the weapon's
// maximum level with the next tier, 3 upgrade with stones or go on to the next tier, 4 the
// maximum level.
void BuildUpgrades(GameObject& card, ItemsPanel& panel) {
  GameObject& area = Node(card, "UpgradeArea");
  // The width is the card's 660 less kPad on both sides. Two kWide buttons at opposite ends leave
  // 64 between them.
  Pin(area, {0.5f, 1}, {604, 72}, {0, -346});
  area.SetActive(false);
  // Slot 0 is the area itself and slots 1 to 4 are its variants, so a variant's number is also its
  // index.
  panel.upgradePanels[0] = &area;
  // Variants 1 and 3 use upgrade, 2 and 3 use next. Call copies the action into each callback, so
  // these locals may end with the function.
  const Action upgrade = [](ItemsPanel& p) { p.UpgradeButtonPressed(); };
  const Action next = [](ItemsPanel& p) { p.NextTierButtonPressed(); };
  GameObject& one = Variant(area, 1);
  shopkit::Button(one, "UpgradeButton", "\u25B2 " + T("upgrade"), Style::Secondary, {0, 0.5f}, kWide, {}, Call(panel, upgrade));
  // The panel keeps this button's object by itself, so the tier offer can be switched without
  // touching the upgrade button beside it.
  panel.tierUpgradeOffer = &shopkit::Button(one, "TierUpgradeButton", T("tierUpgrade"), Style::Secondary, {1, 0.5f}, kWide,
                                            {}, Call(panel, [](ItemsPanel& p) { p.TierUpgradeButtonPressed(); }))
                                .gameObject();
  GameObject& two = Variant(area, 2);
  TextAt(two, "MaxLevel", "\u2605 " + T("maxLevelReached"), 24, colors::kStar, {0, 0.5f}, {300, 60}, {}, Align::Left);
  shopkit::Button(two, "NextTierButton", T("nextTier") + " \u25B6", Style::Secondary, {1, 0.5f}, kWide, {}, Call(panel, next));
  GameObject& three = Variant(area, 3);
  shopkit::Button(three, "UpgradeButton", "\u25B2 " + T("upgrade"), Style::Secondary, {0, 0.5f}, kWide, {}, Call(panel, upgrade));
  shopkit::Button(three, "NextTierButton", T("nextTier") + " \u25B6", Style::Secondary, {1, 0.5f}, kWide, {}, Call(panel, next));
  GameObject& four = Variant(area, 4);
  TextAt(four, "MaxLevel", "\u2605 " + T("maxLevelReached"), 24, colors::kStar, {0.5f, 0.5f}, {500, 60});
  panel.upgradePanels[1] = &one;
  panel.upgradePanels[2] = &two;
  panel.upgradePanels[3] = &three;
  panel.upgradePanels[4] = &four;
}

// The main action (buy with its price, equip, or play) and the way on to packs, shop, rankings.
void BuildActions(GameObject& card, ItemsPanel& panel) {
  constexpr Vec2 kAction{300, 84};
  // Buy, equip and play share this spot and size, so only one of them should be active at a time.
  const Vec2 at{kPad, 22};
  ui::Button& buy = shopkit::Button(card, "BuyButton", T("buy"), Style::Primary, {0, 0}, kAction, at,
                                    Call(panel, [](ItemsPanel& p) { p.OpenBuyPopup(); }));
  // The word on the left of the button's face, the price on its right.
  if (engine::Transform* face = buy.gameObject().transform().Find("Caption")) {
    // Find goes by the child's name; without such a child the caption keeps its layout. One that
    // is found must carry both a Label and a UiRect, as both are used directly. On the 300 wide
    // button, 0.08 sets the left anchor 24 in.
    face->gameObject().GetComponent<ui::Label>()->SetAlignment(Align::Left, ui::Label::VerticalAlign::Middle);
    face->gameObject().GetComponent<ui::UiRect>()->anchorMin = {0.08f, 0.08f};
  }
  GameObject& price = Node(buy.gameObject(), "Price");
  auto& rect = Fill(price);
  // On the 300 wide button these anchors run from 90 to 276. The box overlaps the caption's, and
  // the two texts keep apart by aligning to opposite sides.
  rect.anchorMin = {0.3f, 0.08f};
  rect.anchorMax = {0.92f, 1};
  panel.buyPriceText = &Text(price, "", 30, colors::kInk, Align::Right);
  panel.buyButton = &buy.gameObject();
  panel.equipButton = &shopkit::Button(card, "EquipButton", T("equip"), Style::Primary, {0, 0}, kAction, at,
                                       Call(panel, [](ItemsPanel& p) { p.EquipItem(); }))
                           .gameObject();
  GameObject& play = Node(card, "PlayButtons");
  Pin(play, {0, 0}, kAction, at);
  shopkit::Button(play, "SurvivalButton", "\u25B6 " + T("play"), Style::Primary, {0.5f, 0.5f}, kAction, {},
                  Call(panel, [](ItemsPanel& p) { p.SurvivalClicked(); }));
  TextAt(play, "Equipped", "\u2713 " + T("equipped"), 20, colors::kOn, {0.5f, 1}, {300, 30}, {0, 30});
  panel.playButtons = &play;
  // All three begin hidden, so the card offers no main action until one is switched on.
  for (GameObject* o : {&buy.gameObject(), panel.equipButton.get(), &play}) o->SetActive(false);
  constexpr Vec2 kKey{96, 64};
  struct Way {
    const char* name;
    const char* key;
    Action action;
  };
  const Way ways[] = {{"PacksButton", "packs", [](ItemsPanel& p) { p.PacksClicked(); }},
                      {"ShopButton", "shop", [](ItemsPanel& p) { p.ShopClicked(); }},
                      {"RankingsButton", "rankings", [](ItemsPanel& p) { p.RankingsClicked(true); }}};
  // Offsets count from the card's right edge. The first key lies two steps of 104 left of the
  // last, giving -236, -132 and -28, so the last one keeps the kPad margin. A fourth entry in ways
  // would need three steps here.
  float x = -kPad - 2 * (kKey.x + 8);
  for (const Way& w : ways) {
    shopkit::Button(card, w.name, T(w.key), Style::Secondary, {1, 0}, kKey, {x, 32}, Call(panel, w.action), kKeySprite, 17);
    x += kKey.x + 8;
  }
  // Why the last tap did nothing (a locked tier), shown for a moment above the buttons.
  panel.noticeText = &TextAt(card, "Notice", "", 20, colors::kAccent, {0.5f, 0}, {604, 44}, {0, 112});
  panel.noticeText->gameObject().SetActive(false);
}

}  // namespace

void BuildCard(GameObject& card, ItemsPanel& panel) {
  BuildHeading(card, panel);
  BuildStats(card, panel);
  BuildUpgrades(card, panel);
  BuildActions(card, panel);
}

}  // namespace itemsscene
