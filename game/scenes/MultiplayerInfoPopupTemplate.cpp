/*
 * Builds the duel search popup on a canvas and wires it up in one pass: the caller's loading
 * object and the empty info label go into the popup's fields, and the same reference serves both
 * the cancel button and the caller.
 */
#include "game/scenes/MultiplayerInfoPopupTemplate.h"

#include "game/scenes/MenuKit.h"
#include "game/ui/PingPongEffect.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBoardSize{560, 320};

}  // namespace

engine::Ref<MultiplayerInfoPopup> BuildMultiplayerInfoPopup(GameObject& canvas, engine::Ref<GameObject> loadingObject) {
  GameObject& root = DimmedPopupRoot(canvas, "MultiplayerInfoPopup");
  auto& popup = HiddenPopup<MultiplayerInfoPopup>(root);
  popup.loadingObject = loadingObject;
  GameObject& board = Board(root, "Board", kBoardSize);
  TextAt(board, "Title", T("duel"), 40, colors::kStar, {0.5f, 1}, {500, 60}, {0, -34});
  GameObject& crossed = Node(board, "Swords");
  Pin(crossed, kCentre, {120, 70}, {0, 34});
  Text(crossed, "\u2694", 64, colors::kAccent);
  auto& pulse = crossed.AddComponent<PingPongEffect>();
  pulse.speed = 1.6f;
  pulse.strength = 0.3f;
  popup.infoText = &TextAt(board, "InfoText", "", 28, colors::kPaper, kCentre, {500, 80}, {0, -40});
  engine::Ref<MultiplayerInfoPopup> ref(&popup);
  // The button's parent is the root, not the board, so its height is worked out from the board's:
  // -320 / 2 + 52 = -108 from the centre.
  MakeButton(root, "CancelButton", T("cancel"), Style::Secondary, kCentre, {220, 60}, {0, -kBoardSize.y / 2 + 52}, [ref] {
    if (ref) ref->Close();
  });
  // Comes last, after the popup's fields and button are in place.
  root.SetActive(true);
  return ref;
}
