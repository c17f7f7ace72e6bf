#include "game/scenes/SettingsMenuTemplate.h"

#include "game/scenes/MenuKit.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;

// Seven rows fit a 720-unit-high screen with the title above and the close button below them.
constexpr Vec2 kBoardSize{600, 640};
constexpr float kRowStep = 60;
constexpr float kFirstRow = 180;  // the first row's height above the popup's centre
constexpr Vec2 kSwitchSize{170, 46};

// One row: the switch's name on the left, and on the right its button with the "on" and "off"
// faces of which the popup shows one.
struct Row {
  const char* stem;  // the button is stem + "Button", its faces stem + "On" and stem + "Off"
  const char* label;
  void (SettingsMenu::*toggle)();
  Ref<GameObject> SettingsMenu::*on;
  Ref<GameObject> SettingsMenu::*off;
  Ref<ui::Label> SettingsMenu::*caption;
};

GameObject& Face(GameObject& button, const std::string& name, const std::string& text, bool on) {
  const engine::Color tint = on ? colors::kOn : colors::kOff;
  GameObject& face = Node(button, name);
  Fill(face);
  Picture(face, tint, kButtonSprite);
  GameObject& caption = Node(face, "Caption");
  Fill(caption).anchorMin = {0, 0.08f};
  Text(caption, text, 20, on ? colors::kInk : colors::kPaper);
  return face;
}

void AddRow(GameObject& popup, SettingsMenu& menu, const Row& row, float y) {
  const std::string stem = row.stem;
  ui::Label& label = TextAt(popup, stem + "Label", T(row.label), 26, colors::kPaper, {0.5f, 0.5f},
                            {350, 50}, {-85, y});  // room for the longest name, "Indicadores de alcance"
  label.SetAlignment(ui::Label::HorizontalAlign::Left, ui::Label::VerticalAlign::Middle);
  menu.*row.caption = &label;
  Ref<SettingsMenu> ref(&menu);
  ui::Button& button = MakeButton(popup, stem + "Button", "", Style::Secondary, {0.5f, 0.5f}, kSwitchSize, {180, y},
                                  [ref, toggle = row.toggle] {
                                    if (SettingsMenu* m = ref.get()) (m->*toggle)();
                                  });
  // The faces carry the picture; the button itself only catches the press.
  if (auto* image = button.gameObject().GetComponent<ui::Image>()) image->SetEnabled(false);
  menu.*row.on = &Face(button.gameObject(), stem + "On", T("on"), true);
  menu.*row.off = &Face(button.gameObject(), stem + "Off", T("off"), false);
}

}  // namespace

Ref<SettingsMenu> BuildSettingsMenu(GameObject& canvas) {
  GameObject& popup = Node(canvas, "SettingsMenu");
  Fill(popup);
  auto& menu = HiddenPopup<SettingsMenu>(popup);
  GameObject& dim = Node(popup, "Dim");
  Fill(dim);
  Picture(dim, colors::kDim);
  GameObject& board = Board(popup, "Board", kBoardSize);
  TextAt(board, "Title", T("settings"), 46, colors::kPaper, {0.5f, 1}, {500, 70}, {0, -30});
  const Row rows[] = {
      {"Sound", "sound", &SettingsMenu::toggleSound, &SettingsMenu::SoundOn, &SettingsMenu::SoundOff,
       &SettingsMenu::sound},
      {"Music", "music", &SettingsMenu::toggleMusic, &SettingsMenu::MusicOn, &SettingsMenu::MusicOff,
       &SettingsMenu::music},
      {"RangeMarkers", "rangeMarkers", &SettingsMenu::toggleRangeMarkers, &SettingsMenu::rangeMarkersOn,
       &SettingsMenu::rangeMarkersOff, &SettingsMenu::rangeMarkers},
      {"Blood", "blood", &SettingsMenu::toggleBlood, &SettingsMenu::bloodOn, &SettingsMenu::bloodOff,
       &SettingsMenu::blood},
      {"ColorBlind", "colorBlindMode", &SettingsMenu::toggleColorBlindMode, &SettingsMenu::colorBlindOn,
       &SettingsMenu::colorBlindOff, &SettingsMenu::colorBlind},
      {"ReducedFlash", "reducedFlash", &SettingsMenu::toggleReducedFlash, &SettingsMenu::reducedFlashOn,
       &SettingsMenu::reducedFlashOff, &SettingsMenu::reducedFlash},
      {"FullScreen", "fullScreen", &SettingsMenu::toggleFullScreen, &SettingsMenu::fullScreenOn,
       &SettingsMenu::fullScreenOff, &SettingsMenu::fullScreen},
  };
  for (size_t i = 0; i < std::size(rows); ++i) AddRow(popup, menu, rows[i], kFirstRow - kRowStep * static_cast<float>(i));
  Ref<SettingsMenu> ref(&menu);
  MakeButton(popup, "CloseButton", T("resume"), Style::Primary, {0.5f, 0.5f}, {240, 60}, {0, -254}, [ref] {
    if (ref) ref->Close();
  });
  return ref;
}
