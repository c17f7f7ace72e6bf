/*
 * Builds the reward popup on a canvas and fills in the fields it shows a reward with: a picture,
 * the table of sprite paths to choose from, and two empty labels for amount and description. The
 * table's order matters, because a reward's picture index selects the path.
 */
#include "game/scenes/RewardPopupTemplate.h"

#include "game/scenes/MenuKit.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr Vec2 kCentre{0.5f, 0.5f};
// The OK button's height follows from this one: -455 / 2 + 64 = -163.5 from the centre, so a
// taller board takes the button down with its foot.
constexpr Vec2 kBoardSize{560, 455};

}  // namespace

engine::Ref<GotRewardPopup> BuildRewardPopup(GameObject& canvas) {
  GameObject& root = DimmedPopupRoot(canvas, "GotRewardPopup");
  auto& reward = HiddenPopup<GotRewardPopup>(root);
  GameObject& board = Board(root, "Board", kBoardSize);
  TextAt(board, "Title", T("congratulations"), 40, colors::kStar, {0.5f, 1}, {500, 60}, {0, -30});
  GameObject& picture = Node(board, "RewardImage");
  Pin(picture, kCentre, {120, 120}, {0, 78});
  // The medal is just the starting picture; it isn't among the sprites listed below.
  auto& image = Picture(picture, engine::Color::white(), kMedalSprite);
  image.preserveAspect = true;
  reward.rewardImage = &image;
  // By reward picture index: souls, jades, then the four pack kinds.
  reward.sprites = {"Graphics/Rewards/Souls", "Graphics/Rewards/Jades", "Graphics/Packs/Pack0",
                    "Graphics/Packs/Pack1",   "Graphics/Packs/Pack2",   "Graphics/Packs/Pack3"};
  reward.amountText = &TextAt(board, "Amount", "", 34, colors::kPaper, kCentre, {500, 44}, {0, -8});
  reward.descText = &TextAt(board, "Desc", "", 24, colors::kMuted, kCentre, {500, 64}, {0, -66});
  engine::Ref<GotRewardPopup> ref(&reward);
  // On the popup itself, over the board's foot, so scripts reach it as "…/GotRewardPopup/OkButton".
  MakeButton(root, "OkButton", T("ok"), Style::Primary, kCentre, {240, 60}, {0, -kBoardSize.y / 2 + 64}, [ref] {
    if (ref) ref->Close();
  });
  // Switched on after the sprites, labels and button are set.
  root.SetActive(true);
  return ref;
}
