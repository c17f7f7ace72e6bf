#include "game/scenes/RewardPopupTemplate.h"

#include "game/scenes/MenuKit.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr Vec2 kBoardSize{560, 455};

}  // namespace

engine::Ref<GotRewardPopup> BuildRewardPopup(GameObject& canvas) {
  GameObject& popup = Node(canvas, "GotRewardPopup");
  Fill(popup);
  auto& group = popup.AddComponent<ui::CanvasGroup>();
  group.SetAlpha(0);
  group.SetBlocksRaycasts(false);
  group.SetInteractable(false);
  auto& reward = popup.AddComponent<GotRewardPopup>();
  GameObject& dim = Node(popup, "Dim");
  Fill(dim);
  Picture(dim, colors::kDim);
  GameObject& board = Board(popup, "Board", kBoardSize);
  TextAt(board, "Title", T("congratulations"), 46, colors::kStar, {0.5f, 1}, {500, 70}, {0, -34});
  GameObject& picture = Node(board, "RewardImage");
  Pin(picture, {0.5f, 0.5f}, {120, 120}, {0, 50});
  ui::Image& image = Picture(picture, colors::kAccent, kRoundSprite);
  image.preserveAspect = true;
  reward.rewardImage = &image;
  // Plain tints until the reward pictures exist: souls, jades, then the four pack kinds.
  reward.sprites.assign(6, kRoundSprite);
  reward.amountText = &TextAt(board, "Amount", "", 40, colors::kPaper, {0.5f, 0.5f}, {500, 50}, {0, -40});
  reward.descText = &TextAt(board, "Desc", "", 26, colors::kMuted, {0.5f, 0.5f}, {500, 50}, {0, -90});
  engine::Ref<GotRewardPopup> ref(&reward);
  MakeButton(popup, "OkButton", T("ok"), Style::Primary, {0.5f, 0.5f}, {240, 60}, {0, -170}, [ref] {
    if (ref) ref->Close();
  });
  return ref;
}
