#include "game/scenes/NameSetPopupTemplate.h"

#include "game/scenes/MenuKit.h"
#include "platform/engine/Time.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBoardSize{560, 360};
// Sixteen characters of at most four bytes each stay within what the game server keeps.
constexpr std::size_t kMaxNameCharacters = 16;

// Shows the hint while the field is empty and a blinking caret after the text while it is
// focused: the caret's label holds the text too, drawn clear, so the caret sits where it ends.
class NameFieldLook : public engine::Component {
 public:
  engine::Ref<ui::TextField> field;
  engine::Ref<GameObject> hint;
  engine::Ref<ui::Label> caret;

  void Update() override {
    const ui::TextField* f = field.get();
    ui::Label* c = caret.get();
    if (!f || !c) return;
    engine::SetActive(hint, f->text().empty());
    const bool blink = f->focused() && static_cast<int>(engine::Time::unscaledTime() * 2) % 2 == 0;
    const std::string look = blink ? "<color=#00000000>" + f->text() + "</color>|" : std::string();
    if (c->text() != look) c->SetText(look);
  }
};

}  // namespace

engine::Ref<NameSetPopup> BuildNameSetPopup(GameObject& canvas, std::function<void()> onDuel) {
  GameObject& root = DimmedPopupRoot(canvas, "NameSetPopup");
  auto& popup = HiddenPopup<NameSetPopup>(root);
  popup.onDuel = std::move(onDuel);
  GameObject& board = Board(root, "Board", kBoardSize);
  TextAt(board, "Title", T("setName"), 40, colors::kStar, {0.5f, 1}, {500, 60}, {0, -34});
  GameObject& box = Panel(board, "Field", kCentre, {440, 76}, {0, 14}, kButtonSprite, colors::kButton);
  using Align = ui::Label::HorizontalAlign;
  ui::Label& name = TextAt(box, "Text", "", 32, colors::kPaper, kCentre, {380, 60}, {0, 2}, Align::Left);
  ui::Label& hint = TextAt(box, "Hint", T("enterName"), 28, colors::kMuted, kCentre, {380, 60}, {0, 2}, Align::Left);
  ui::Label& caret = TextAt(box, "Caret", "", 32, colors::kAccent, kCentre, {380, 60}, {0, 2}, Align::Left);
  auto& field = box.AddComponent<ui::TextField>();
  field.label = &name;
  field.maxCharacters = kMaxNameCharacters;
  auto& look = box.AddComponent<NameFieldLook>();
  look.field = &field;
  look.hint = &hint.gameObject();
  look.caret = &caret;
  popup.nameText = &name;
  popup.field = &field;
  engine::Ref<NameSetPopup> ref(&popup);
  MakeButton(root, "OkButton", T("ok"), Style::Primary, kCentre, {240, 64}, {0, -kBoardSize.y / 2 + 66}, [ref] {
    if (ref) ref->Close();
  });
  root.SetActive(true);
  return ref;
}
