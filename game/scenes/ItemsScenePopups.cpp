/*
 * Builds the five popups of the items screen under its root, each hidden at first, and hands them
 * to the shared ItemsPanel, which keeps the pointers to the popups and to some of their labels and
 * buttons. Presses on the paying buttons go back the other way, through Call, into the panel's
 * methods. The stat popup differs: it wires itself to the stat rows and to a second figure
 * standing in the showcase frame. The showcase and the item card must therefore be built before
 * BuildPopups runs, because it reads the panel's dresser and stat containers.
 */
#include "game/data/SetupManager.h"
#include "game/scenes/ItemsSceneParts.h"
#include "game/scenes/ShopKit.h"
#include "game/scenes/ShowcaseFigure.h"
#include "platform/render/Camera.h"

namespace itemsscene {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kSmallBoard{560, 420};
constexpr Vec2 kConfirm{300, 84};
constexpr int kTierStone = 9;
// Equal to kShowcaseOrder in ItemsScene.cpp, since this figure stands in the same frame in place
// of the main one; change the two together.
constexpr int kStatFigureOrder = 5;

// Wraps a panel action as a press handler. The handler holds a Ref and not the bare reference, and
// looks the panel up at each press, so a press does nothing once the Ref yields null.
std::function<void()> Call(ItemsPanel& panel, std::function<void(ItemsPanel&)> f) {
  Ref<ItemsPanel> ref(&panel);
  return [ref, f] {
    if (ItemsPanel* p = ref.get()) f(*p);
  };
}

// The label starts empty and switched off, so whoever sets its text must also activate it.
ui::Label& Reason(GameObject& board, const char* name, Vec2 offset) {
  ui::Label& label = TextAt(board, name, "", 22, colors::kAccent, kCentre, {500, 34}, offset);
  label.gameObject().SetActive(false);
  return label;
}

void BuildBuyPopup(GameObject& root, ItemsPanel& panel) {
  auto [popup, b] = shopkit::PopupBoard<BuyPopup>(root, "BuyPopup", kSmallBoard);
  // BuyPopup takes its parts as lists. This popup has one way to pay, so each list gets a single
  // entry at index 0; the upgrade popup fills two.
  popup->amounts.emplace_back(&shopkit::Price(b.board, "Price", "\u2726", colors::kSoul, kCentre, {0, 40}, 48));
  popup->reasons.emplace_back(&Reason(b.board, "Reason", {0, -22}));
  popup->buttons.emplace_back(&shopkit::Button(b.board, "ConfirmButton", T("buy"), Style::Primary, kCentre, kConfirm,
                                               {0, -110}, Call(panel, [](ItemsPanel& p) { p.BuyWithSoul(); })));
  panel.buyPopup = popup;
}

void BuildJadePopup(GameObject& root, ItemsPanel& panel) {
  auto [popup, b] = shopkit::PopupBoard<PopUp>(root, "BuyWithJadePopup", kSmallBoard);
  // A plain PopUp has no lists for price, reason and button, so here the panel itself holds all
  // three.
  panel.jadePopupPriceAmount = &shopkit::Price(b.board, "Price", "\u25C6", colors::kJade, kCentre, {0, 40}, 48);
  panel.jadeReasonText = &Reason(b.board, "Reason", {0, -22});
  panel.jadeBuyButton = &shopkit::Button(b.board, "ConfirmButton", T("buy"), Style::Primary, kCentre, kConfirm, {0, -110},
                                         Call(panel, [](ItemsPanel& p) { p.BuyWithJade(); }));
  panel.buyWithJadePopup = popup;
}

// Two ways to pay, one row each: souls (levels up to 3), and the item's upgrade stone.
void BuildUpgradePopup(GameObject& root, ItemsPanel& panel) {
  auto [popup, b] = shopkit::PopupBoard<BuyPopup>(root, "UpgradePopup", {640, 460});
  // The rows are 120 high and centred at 58 and -82, so the upper ends at -2, the lower starts at
  // -22, and 20 units stay free between them.
  GameObject& souls = Panel(b.board, "SoulRow", kCentre, {576, 120}, {0, 58}, kBannerSprite, colors::kButton);
  // All three lists get their souls entry first and their stones entry second: index 0 is the soul
  // row and index 1 the stone row throughout. Adding or moving a row must keep the lists in step.
  popup->amounts.emplace_back(&shopkit::Price(souls, "Price", "\u2726", colors::kSoul, {0, 0.5f}, {-6, 6}, 34));
  // The flag passed to UpgradeItem names the payment: true for souls here, false for stones below.
  popup->buttons.emplace_back(&shopkit::Button(souls, "SoulButton", T("upgradeWithSouls"), Style::Primary, {1, 0.5f},
                                               {270, 72}, {-18, 6}, Call(panel, [](ItemsPanel& p) { p.UpgradeItem(true); }),
                                               nullptr, 22));
  popup->reasons.emplace_back(&Reason(souls, "Reason", {0, -44}));
  // Smaller than the 22 that Reason sets, because the line has to fit the strip under the button:
  // the button ends at -30 and the row at -60.
  popup->reasons.back()->SetFontSize(18);
  GameObject& stones = Panel(b.board, "StoneRow", kCentre, {576, 120}, {0, -82}, kBannerSprite, colors::kButton);
  GameObject& stone = Node(stones, "Stone");
  Pin(stone, {0, 0.5f}, {64, 64}, {36, 6});
  // No sprite is given here, unlike the tier stone's picture, because the stone depends on the
  // item; the panel keeps the pointer to set it.
  panel.upgradeStoneImage = &Picture(stone, engine::Color::white());
  panel.upgradeStoneImage->preserveAspect = true;
  TextAt(stones, "Times", "\u00D7", 28, colors::kMuted, {0, 0.5f}, {30, 60}, {106, 6});
  popup->amounts.emplace_back(&TextAt(stones, "Amount", "", 34, colors::kPaper, {0, 0.5f}, {120, 60}, {138, 6}, Align::Left));
  popup->buttons.emplace_back(&shopkit::Button(stones, "StoneButton", T("upgradeWithStones"), Style::Primary, {1, 0.5f},
                                               {270, 72}, {-18, 6}, Call(panel, [](ItemsPanel& p) { p.UpgradeItem(false); }),
                                               nullptr, 22));
  popup->reasons.emplace_back(&Reason(stones, "Reason", {0, -44}));
  popup->reasons.back()->SetFontSize(18);
  panel.upgradePopup = popup;
}

void BuildTierUpgradePopup(GameObject& root, ItemsPanel& panel) {
  auto [popup, b] = shopkit::PopupBoard<PopUp>(root, "TierUpgradePopup", {600, 440});
  // Looked up once, at build time. The result may be null, and then the picture below gets an
  // empty sprite name instead of reading the id through a null pointer.
  const SetupManager::PackItem* tierStone = SetupManager::GetPackItem(kTierStone);
  GameObject& stone = Node(b.board, "Stone");
  // The stone, "×" and the count held side by side, with room between them.
  Pin(stone, kCentre, {96, 96}, {-70, 72});
  Picture(stone, engine::Color::white(), tierStone ? "Graphics/Stones/" + tierStone->id : "").preserveAspect = true;
  TextAt(b.board, "Times", "\u00D7", 30, colors::kMuted, kCentre, {30, 40}, {0, 68});
  // Stone, sign and count span -118 to -22, -15 to 15 and 24 to 124, so widening one of them means
  // moving its neighbours.
  panel.tierStoneAmount = &TextAt(b.board, "Held", "0", 40, colors::kPaper, kCentre, {100, 60}, {74, 70}, Align::Left);
  ui::Label& note = TextAt(b.board, "Description", T("tierLocked"), 20, colors::kMuted, kCentre, {500, 70}, {0, -6});
  popup->description = &note;
  panel.tierReasonText = &Reason(b.board, "Reason", {0, -54});
  panel.tierUpgradeButton = &shopkit::Button(b.board, "ConfirmButton", T("tierUpgrade"), Style::Primary, kCentre, kConfirm,
                                             {0, -128}, Call(panel, [](ItemsPanel& p) { p.TierUpgrade(); }));
  panel.tierUpgradePopup = popup;
}

// The stat popup's own figure, standing in the showcase frame in the showcase's place.
void BuildStatFigure(GameObject& frame, StatDescriptionPopup& popup, ItemsPanel& panel) {
  const ShowcaseFigure::Parts parts =
      ShowcaseFigure::Build("StatShowcase", frame, render::Camera::main(),
                            {colors::kBoard.r, colors::kBoard.g, colors::kBoard.b, 0.9f}, {kStatFigureOrder, 0.16f, false});
  // The members of parts are references to the built objects, so these addresses stay good after
  // the local struct is gone. No animation is started and the root is not activated here, unlike
  // for the main figure.
  popup.dresser = &parts.dresser;
  popup.anim = &parts.anim;
  popup.figure = &parts.root;
  // The main figure's root is reached as the parent of its dresser. If the dresser or its parent
  // is absent, popup.showcase is left as it was.
  if (Dresser* shown = panel.playerDresser.get(); shown && shown->transform().parent())
    popup.showcase = &shown->transform().parent()->gameObject();
}

// Over the item card, leaving the showcase frame clear for the popup's figure.
void BuildStatPopup(GameObject& root, ItemsPanel& panel, GameObject& frame) {
  GameObject& o = Node(root, "StatDescriptionPopup");
  Fill(o);
  auto& popup = HiddenPopup<StatDescriptionPopup>(o);
  // Size and offset repeat kCard, kCardX and kBodyY of ItemsScene.cpp so the board covers the item
  // card exactly. It starts at x -44 while the showcase frame ends at -112; moving the card means
  // changing these numbers too.
  GameObject& board = Panel(o, "Board", kCentre, {660, 560}, {286, -16}, kPanelSprite);
  popup.title = &TextAt(board, "Title", "", 40, colors::kStar, {0.5f, 1}, {560, 64}, {0, -48});
  popup.description = &TextAt(board, "Description", "", 26, colors::kPaper, kCentre, {560, 300}, {0, -10});
  Ref<StatDescriptionPopup> ref(&popup);
  shopkit::Button(board, "CloseButton", T("ok"), Style::Primary, {0.5f, 0}, {240, 76}, {0, 36}, [ref] {
    if (StatDescriptionPopup* p = ref.get()) p->Close();
  });
  BuildStatFigure(frame, popup, panel);
  // The stat rows all share this one popup. Empty entries are skipped, and a row added to the
  // panel after this loop would have no popup to open.
  for (auto& stat : panel.itemStatContainers) {
    if (stat) stat->pop = &popup;
  }
}

}  // namespace

void BuildPopups(GameObject& root, ItemsPanel& panel, GameObject& frame) {
  BuildStatPopup(root, panel, frame);
  BuildBuyPopup(root, panel);
  BuildJadePopup(root, panel);
  BuildUpgradePopup(root, panel);
  BuildTierUpgradePopup(root, panel);
}

}  // namespace itemsscene
