/*
 * Builds the shop popup's canvas and wires it to its manager. The ShopPopup component is made
 * first, because the later steps store their labels, button and colours in it. Clicks go back to
 * the popup through Refs, and the manager on a child object gets a pointer to the same popup.
 */
#include "game/scenes/ShopPopupTemplate.h"

#include "game/ads/ShopManager.h"
#include "game/ads/ShopPopup.h"
#include "game/scenes/MenuKit.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

// Above every scene's interface, below the loading screen and the adverts.
constexpr int kShopOrder = 50;
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBoardSize{640, 560};

// The button sits on the popup's root (centred like the board), so scripts reach it as
// "ShopPopup/FreeJadesButton".
void BuildOffer(GameObject& root, GameObject& board, ShopPopup& popup) {
  // Measured from the board's middle, the card spans 94 to -114, the availability line -117 to
  // -169 and the button about -174 to -250, so moving one means checking the others.
  GameObject& card = Panel(board, "FreeJadesCard", kCentre, {520, 208}, {0, -10}, kCardSprite, colors::kButton);
  GameObject& medal = Node(card, "Medal");
  Pin(medal, {0, 0.5f}, {150, 150}, {30, 0});
  Picture(medal, {colors::kJade.r, colors::kJade.g, colors::kJade.b, 0.35f}, kMedalSprite);
  GameObject& jades = Node(medal, "Picture");
  Pin(jades, kCentre, {104, 104});
  // The picture's box is square, so the aspect is kept to avoid stretching the artwork.
  Picture(jades, engine::Color::white(), "Graphics/Rewards/Jades").preserveAspect = true;
  // The text column starts at 200, 20 units right of the medal's edge (30 + 150). The amount is
  // fixed text and is not read from the reward.
  TextAt(card, "Amount", "+20", 44, colors::kJade, {0, 1}, {300, 56}, {200, -22}, ui::Label::HorizontalAlign::Left);
  TextAt(card, "Offer", T("freeJades"), 30, colors::kPaper, {0, 1}, {300, 40}, {200, -78},
         ui::Label::HorizontalAlign::Left);
  TextAt(card, "Description", T("freeJadesDescription"), 22, colors::kMuted, {0, 1}, {300, 60}, {200, -122},
         ui::Label::HorizontalAlign::Left);
  popup.availabilityText =
      &TextAt(board, "Availability", "", 20, colors::kMuted, kCentre, {600, 52}, {0, -143});
  engine::Ref<ShopPopup> ref(&popup);
  // As a child of the root it does not follow the board, so a board moved off centre needs the
  // same shift here and in the close button.
  ui::Button& watch = MakeButton(root, "FreeJadesButton", "\u25B6  " + T("watchVideo"), Style::Primary, kCentre,
                                 {300, 75}, {0, -212}, [ref] {
                                   if (ref) ref->FreeJadesClicked();
                                 });
  popup.freeJadesButton = &watch;
  popup.freeJadesButtonImage = watch.gameObject().GetComponent<ui::Image>();
}

}  // namespace

void ShopPopupTemplate::Build() {
  GameObject& root = CanvasRoot("ShopPopup", kShopOrder);
  root.DontDestroyOnLoad();  // the shop manager keeps it too, from its first frame
  auto& popup = HiddenPopup<ShopPopup>(root);
  popup.offerColor = colors::kAccent;
  popup.dimmedColor = colors::kOff;
  popup.readyTextColor = colors::kJade;
  popup.waitTextColor = colors::kMuted;
  GameObject& dim = Node(root, "Dim");
  Fill(dim);
  Picture(dim, colors::kDim);
  GameObject& board = Board(root, "Board", kBoardSize);
  TextAt(board, "Title", T("shop"), 48, colors::kPaper, {0.5f, 1}, {400, 70}, {0, -40});
  ui::Label& jades = Chip(board, "Jades", "\u25C6", colors::kJade, {0.5f, 1}, {0, -116});
  popup.jadesText = &jades;
  BuildOffer(root, board, popup);
  engine::Ref<ShopPopup> ref(&popup);
  // The centre lies at (284, 244) on the 640 x 560 board, so the 64-unit button stays 4 units
  // inside both edges.
  MakeButton(root, "CloseButton", "\u2715", Style::Round, kCentre, {64, 64},
             {kBoardSize.x / 2 - 36, kBoardSize.y / 2 - 36}, [ref] {
               if (ref) ref->Close();
             });
  GameObject& manager = Node(root, "ShopManager");
  // The manager sits under the kept root, so it lasts across scene loads together with the popup
  // it points to.
  manager.AddComponent<ShopManager>().popup = &popup;
}
