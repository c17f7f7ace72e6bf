/*
 * Lays out a plain menu screen from a title, a note and a list of links, and offers its counters
 * and settings button separately to other screens. Build works from back to front: backdrop,
 * canvas, heading, board and links, with the settings added at the end. The position of the
 * counters depends on the settings button's size, because both share the top right corner.
 */
#include "game/scenes/ShellScene.h"

#include "game/core/SceneLoader.h"
#include "game/scenes/MenuBackdrop.h"
#include "game/scenes/MenuKit.h"
#include "game/scenes/SettingsMenuTemplate.h"
#include "game/ui/JadesText.h"
#include "game/ui/SoulsText.h"

namespace {

using engine::GameObject;
using namespace menu;

constexpr float kMargin = 24;
constexpr engine::Vec2 kLinkSize{260, 65};
constexpr float kLinkGap = 24;
constexpr float kSettingsSize = 60;

}  // namespace

// The jades sit rightInset from the right edge and the souls 216 further in. Build passes 24 + 60
// + 16 = 100, which gives -100 and -316.
void ShellScene::AddCounters(GameObject& canvas, float rightInset) {
  ui::Label& souls = Chip(canvas, "Souls", "\u2726", colors::kSoul, {1, 1}, {-rightInset - 216, -kMargin});
  souls.gameObject().AddComponent<SoulsText>();
  ui::Label& jades = Chip(canvas, "Jades", "\u25C6", colors::kJade, {1, 1}, {-rightInset, -kMargin});
  jades.gameObject().AddComponent<JadesText>();
}

GameObject& ShellScene::Build(const std::string& name, const std::string& title, const std::string& note,
                              const std::vector<Link>& links, bool counters) {
  MenuBackdrop::Build();
  GameObject& root = CanvasRoot(name, 0);
  MakeButton(root, "BackButton", "\u25C0", Style::Round, {0, 1}, {60, 60}, {kMargin, -kMargin},
             [] { SceneLoader::Load(0); });
  // Beside the back button, clear of the counters on the right however long the word.
  ui::Label& heading = TextAt(root, "Title", title, 52, colors::kInk, {0, 1}, {520, 64}, {kMargin + 60 + 20, -22});
  heading.SetAlignment(ui::Label::HorizontalAlign::Left, ui::Label::VerticalAlign::Middle);
  if (counters) AddCounters(root, kMargin + kSettingsSize + 16);
  GameObject& board = Board(root, "Board", {560, 224}, kCardSprite);
  board.GetComponent<ui::UiRect>()->anchoredPosition = {0, 40};
  TextAt(board, "Note", note, 30, colors::kPaper, {0.5f, 0.5f}, {480, 180});
  const float n = static_cast<float>(links.size());
  // Centres the row for whatever number of links: two give a span of 2 * 260 + 24 = 544 and
  // centres at -142 and 142. With none, the loop doesn't run.
  const float span = n * kLinkSize.x + (n - 1) * kLinkGap;
  for (size_t i = 0; i < links.size(); ++i) {
    const float x = -span / 2 + kLinkSize.x / 2 + static_cast<float>(i) * (kLinkSize.x + kLinkGap);
    // The first link gets the primary style, so the order of the list decides which one stands
    // out.
    MakeButton(root, links[i].name, links[i].caption, i == 0 ? Style::Primary : Style::Secondary, {0.5f, 0.5f},
               kLinkSize, {x, -150}, links[i].onClick);
  }
  AddSettings(root);
  return root;
}

void ShellScene::AddSettings(GameObject& canvas) {
  MakeButton(canvas, "SettingsButton", "\u2699", Style::Round, {1, 1}, {kSettingsSize, kSettingsSize},
             {-kMargin, -kMargin}, [] {
               // The popup is looked up at press time, since it is built after this button;
               // without one the press does nothing.
               if (SettingsMenu* settings = SettingsMenu::current.get()) settings->Open();
             });
  // Built last, so that the popup draws over everything else on the canvas.
  BuildSettingsMenu(canvas);
}
