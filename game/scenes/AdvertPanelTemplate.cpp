/*
 * Builds the full-screen advert in code: a landscape backdrop, a picture on a pulsing glow, a card
 * of texts, and the controls around them. Build makes the canvas and its AdvertPanel first, then
 * passes the panel to the helpers, which store in it pointers to the nodes that change later.
 * Texts start empty and the picture blank. Nodes added later lie above earlier ones, so the
 * backdrop has to be built first.
 */
#include "game/scenes/AdvertPanelTemplate.h"

#include "game/ads/AdvertPanel.h"
#include "game/ads/AdvertPresenter.h"
#include "game/scenes/MenuKit.h"
#include "game/ui/PingPongEffect.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace menu;

constexpr int kAdvertOrder = 200;  // over the loading screen (100)
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kMargin = 28;

void BuildBackdrop(GameObject& root) {
  GameObject& sky = Node(root, "Background");
  // As on the loading screen: 3.2 : 1 shown 960 units high covers every screen shape.
  Pin(sky, kCentre, {3072, 960});
  Picture(sky, engine::Color::white(), "Sprites/BackgroundSky1");
  // The fight's own landscape along the foot of the screen.
  GameObject& hills = Node(root, "Hills");
  Pin(hills, {0.5f, 0}, {3200, 300}, {0, 90});
  Picture(hills, engine::Color::white(), "Sprites/BackgroundHills");
  GameObject& ground = Node(root, "Ground");
  // The negative offset sinks part of the ground below the screen's foot. Added after the hills,
  // it covers their lower part.
  Pin(ground, {0.5f, 0}, {3200, 325}, {0, -150});
  Picture(ground, engine::Color::white(), "Sprites/Ground");
  GameObject& veil = Node(root, "Veil");
  Fill(veil);
  // Darkens the landscape by 38 per cent; it must follow the three pictures to lie over them.
  Picture(veil, {0.06f, 0.05f, 0.08f, 0.38f});
}

void BuildStage(GameObject& root, AdvertPanel& panel) {
  GameObject& glow = Node(root, "Glow");
  Pin(glow, kCentre, {440, 440}, {-300, 10});
  Picture(glow, {colors::kStar.r, colors::kStar.g, colors::kStar.b, 0.55f}, kMedalSprite);
  auto& pulse = glow.AddComponent<PingPongEffect>();
  pulse.speed = 0.8f;
  pulse.strength = 0.6f;
  GameObject& picture = Node(glow, "Picture");
  Pin(picture, kCentre, {300, 300});
  auto& image = Picture(picture, engine::Color::white());
  // Keeps a picture of another shape unstretched inside the 300 by 300 square.
  image.preserveAspect = true;
  panel.picture = &image;
}

void BuildTexts(GameObject& root, AdvertPanel& panel) {
  // Centred at 250 and 600 wide, the card starts at x = -50; the glow, 440 wide at -300, ends at
  // -80, which leaves 30 units between them.
  GameObject& card = Panel(root, "Card", kCentre, {600, 420}, {250, 10}, kPanelSprite, colors::kPlate);
  // No logo of this game: the card advertises another one.
  panel.headline = &TextAt(card, "Headline", "", 54, colors::kStar, {0.5f, 1}, {540, 66}, {0, -60});
  panel.tagline = &TextAt(card, "Tagline", "", 28, colors::kAccent, {0.5f, 1}, {540, 40}, {0, -122});
  panel.body = &TextAt(card, "Body", "", 26, colors::kPaper, {0.5f, 1}, {500, 100}, {0, -180});
  panel.rewardNote = &TextAt(card, "RewardNote", "", 30, colors::kJade, {0.5f, 0}, {540, 44}, {0, 26});
}

void BuildControls(GameObject& root, AdvertPanel& panel) {
  GameObject& tag = Panel(root, "AdTag", {0, 1}, {150, 42}, {kMargin, -kMargin}, kButtonSprite, colors::kBoard);
  TextAt(tag, "Text", T("advert"), 22, colors::kMuted, kCentre, {140, 36}, {0, 2});
  // Shares the top right corner and its offset with the close button below, so the two overlap
  // when both are active.
  GameObject& chip = Panel(root, "Countdown", {1, 1}, {240, 60}, {-kMargin, -kMargin}, kButtonSprite, colors::kBoard);
  panel.countdownChip = &chip;
  panel.countdown = &TextAt(chip, "Text", "", 26, colors::kPaper, kCentre, {220, 50}, {0, 3});
  // The click handlers keep a Ref and test it before use, so a click does nothing once the panel
  // is gone.
  engine::Ref<AdvertPanel> ref(&panel);
  ui::Button& close = MakeButton(root, "CloseButton", "\u2715", Style::Round, {1, 1}, {72, 72},
                                 {-kMargin, -kMargin}, [ref] {
                                   if (ref) ref->Close();
                                 });
  panel.closeButton = &close.gameObject();
  ui::Button& skip = MakeButton(root, "SkipButton", T("adSkip") + "  \u25B6\u25B6", Style::Secondary, {1, 0},
                                {300, 60}, {-kMargin, kMargin + 40}, [ref] {
                                  if (ref) ref->Close();
                                });
  panel.skipButton = &skip.gameObject();
  GameObject& bar = Node(root, "Progress");
  auto& rect = Fill(bar);
  // Both vertical anchors at 0 turn the stretched rectangle into a strip along the bottom:
  // sizeDelta then means full width and a height of 12.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 0};
  rect.pivot = {0.5f, 0};
  rect.sizeDelta = {0, 12};
  rect.anchoredPosition = {0, 0};
  Picture(bar, {0.05f, 0.05f, 0.07f, 0.8f});
  GameObject& fill = Node(bar, "Fill");
  Fill(fill);
  auto& image = Picture(fill, colors::kAccent);
  // The fill keeps the bar's full size; progress shows as the share of the image drawn, not as a
  // change of width.
  image.fillMethod = ui::Image::FillMethod::Horizontal;
  panel.progressFill = &image;
  panel.progressBar = &bar;
}

}  // namespace

void AdvertPanelTemplate::Build() {
  GameObject& root = CanvasRoot(kRoot, kAdvertOrder);
  root.DontDestroyOnLoad();
  Fill(root);
  auto& panel = HiddenPopup<AdvertPanel>(root);
  BuildBackdrop(root);
  BuildStage(root, panel);
  BuildTexts(root, panel);
  BuildControls(root, panel);
  root.AddComponent<AdvertPresenter>().panel = &panel;
}
