#pragma once
// The template part of ShopKit.h.
namespace shopkit {

void BoardFrame(engine::GameObject& root, engine::GameObject*& board, ui::Label*& title, engine::Vec2 size,
                engine::Vec2 offset);
void CloseButton(engine::GameObject& root, engine::Vec2 size, engine::Vec2 offset, std::function<void()> close);

template <class T>
std::pair<T*, Board> PopupBoard(engine::GameObject& canvas, const std::string& name, engine::Vec2 size,
                                engine::Vec2 offset) {
  engine::GameObject& root = menu::Node(canvas, name);
  menu::Fill(root);
  T& popup = menu::HiddenPopup<T>(root);
  engine::GameObject* board = nullptr;
  ui::Label* title = nullptr;
  BoardFrame(root, board, title, size, offset);
  popup.title = title;
  engine::Ref<T> ref(&popup);
  CloseButton(root, size, offset, [ref] {
    if (T* p = ref.get()) p->Close();
  });
  return {&popup, Board{root, *board, *title}};
}

}  // namespace shopkit
