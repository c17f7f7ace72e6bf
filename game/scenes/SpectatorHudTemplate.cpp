/*
 * Builds the interface over a watched run: the labels that change are handed to the SpectatorHud
 * on the root through its fields, while the two buttons call Spectator's static functions directly
 * and need no reference to the HUD.
 */
#include "game/scenes/SpectatorHudTemplate.h"

#include "game/online/Spectator.h"
#include "game/online/SpectatorHud.h"
#include "game/scenes/MenuKit.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

// Above the fight's interface and its popups, below the loading screen.
constexpr int kHudOrder = 40;
constexpr Vec2 kBandSize{740, 84};

}  // namespace

void SpectatorHudTemplate::Build() {
  GameObject& root = CanvasRoot(Spectator::kHudRoot, kHudOrder);
  auto& group = root.AddComponent<ui::CanvasGroup>();
  auto& hud = root.AddComponent<SpectatorHud>();
  hud.group = &group;
  GameObject& band = Panel(root, "Band", {0.5f, 0}, kBandSize, {60, 20}, kBannerSprite, colors::kPlate);
  ui::Button& speed = MakeButton(band, "SpeedButton", "\u00D71", Style::Secondary, {0, 0.5f}, {120, 60}, {82, 0},
                                 [] { Spectator::ToggleSpeed(); }, kKeySprite, 26);
  // Picks up the label MakeButton made for the caption, so the text can follow the speed.
  hud.speedText = speed.gameObject().GetComponentInChildren<ui::Label>();
  hud.title = &TextAt(band, "Title", "", 22, colors::kPaper, {0.5f, 0.5f}, {360, 40}, {-4, 0});
  MakeButton(band, "LeaveButton", T("leaveWatch"), Style::Primary, {1, 0.5f}, {150, 60}, {-90, 0},
             [] { Spectator::Leave(); }, kKeySprite, 24);
  // A child of the root, not the band, so it is placed from the middle of the screen.
  hud.stateText = &TextAt(root, "RunOver", "", 44, colors::kPaper, {0.5f, 0.5f}, {900, 70}, {0, 120});
}
