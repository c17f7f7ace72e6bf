/*
 * Builds the connection notice over a dimmed canvas and wires its two buttons to Retry and Close.
 * The message label stays empty until the notice is given a text.
 */
#include "game/scenes/ConnectionNoticeTemplate.h"

#include "game/scenes/MenuKit.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBoardSize{560, 320};
constexpr Vec2 kButton{220, 60};

}  // namespace

engine::Ref<ConnectionNotice> BuildConnectionNotice(GameObject& canvas) {
  GameObject& root = DimmedPopupRoot(canvas, "ConnectionNotice");
  auto& notice = HiddenPopup<ConnectionNotice>(root);
  GameObject& board = Board(root, "Board", kBoardSize);
  TextAt(board, "Title", "\u26A0", 48, colors::kAccent, {0.5f, 1}, {500, 64}, {0, -30});
  notice.message = &TextAt(board, "Message", "", 28, colors::kPaper, kCentre, {500, 120}, {0, 14});
  // The buttons hang on the root, not the board, so y counts from the screen's centre: -160 + 56 =
  // -104. Their x of -120 and 120 leaves a gap of 20.
  const float y = -kBoardSize.y / 2 + 56;
  MakeButton(root, "RetryButton", T("retry"), Style::Primary, kCentre, kButton, {-kButton.x / 2 - 10, y},
             Bound<ConnectionNotice>(notice, [](ConnectionNotice& n) { n.Retry(); }));
  MakeButton(root, "CloseButton", T("close"), Style::Secondary, kCentre, kButton, {kButton.x / 2 + 10, y},
             Bound<ConnectionNotice>(notice, [](ConnectionNotice& n) { n.Close(); }));
  root.SetActive(true);
  return &notice;
}
