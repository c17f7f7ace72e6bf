// The items screen: the category tabs down the left, the showcase figure in its frame with the
// tier buttons above it and the arrows beside it, and the item's card on the right (name,
// description, stats, upgrades, the buy, equip or play button and the way on to packs, the shop
// and the rankings). The popups are built by ItemsScenePopups.cpp.
#include "game/core/LoadingObject.h"
#include "game/core/AudioManager.h"
#include "game/scenes/AchievementNoticeTemplate.h"
#include "game/scenes/ConnectionNoticeTemplate.h"
#include "game/data/AchievementManager.h"
#include "game/scenes/ItemsSceneParts.h"
#include "game/scenes/MenuBackdrop.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"
#include "game/scenes/ShopKit.h"
#include "game/scenes/ShowcaseFigure.h"
#include "game/ui/ItemsPanel.h"
#include "game/ui/PressFeedback.h"
#include "game/ui/SocialLoadingText.h"
#include "platform/render/Camera.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr float kMargin = 24;
constexpr Vec2 kTab{84, 84};
constexpr float kTabGap = 8;
constexpr float kTop = -104;  // below the header
constexpr Vec2 kFrame{400, 560};
// The frame and the card keep together about the middle however wide the screen.
constexpr float kFrameX = -312, kCardX = 286;
constexpr Vec2 kCard{660, 560};
constexpr float kBodyY = -16;  // the frame's and the card's centre below the screen's middle
constexpr int kShowcaseOrder = 5;

// The tab template: a tab background with the category's icon; the panel sets its pictures.
CategoryButton& Tab(GameObject& parent, int i) {
  ui::Button& button = shopkit::Button(parent, "CategoryButton" + std::to_string(i), "", Style::Secondary, {0.5f, 1},
                                       kTab, {0, -static_cast<float>(i) * (kTab.x + kTabGap)}, [] {});
  GameObject& o = button.gameObject();
  auto& tab = o.AddComponent<CategoryButton>();
  tab.normalBg = "Graphics/Menu/CategoryTab";
  tab.activatedBg = "Graphics/Menu/CategoryTabS";
  tab.bg = o.GetComponent<ui::Image>();
  tab.bg->color = engine::Color::white();
  tab.bg->sprite = tab.normalBg;
  GameObject& icon = Node(o, "Icon");
  Fill(icon, 14);
  tab.icon = &Picture(icon, engine::Color::white());
  tab.icon->preserveAspect = true;
  Ref<CategoryButton> ref(&tab);
  button.AddListener([ref] {
    if (CategoryButton* t = ref.get()) t->ButtonPressed();
  });
  return tab;
}

// The figure in the world behind the frame, kept standing in it, on a plate that fills it.
Dresser& Figure(GameObject& frame) {
  const ShowcaseFigure::Parts parts =
      ShowcaseFigure::Build("PlayerShowcase", frame, render::Camera::main(),
                            {colors::kBoard.r, colors::kBoard.g, colors::kBoard.b, 0.72f}, {kShowcaseOrder, 0.16f, true});
  if (parts.anim.state()) parts.anim.state()->SetAnimation(0, Dresser::kShowcaseIdle, true);
  parts.root.SetActive(true);
  return parts.dresser;
}

// The frame with the figure, the arrows, the place in the tier list and the tier buttons.
GameObject& BuildShowcase(GameObject& root, ItemsPanel& panel) {
  GameObject& frame = Node(root, "Showcase");
  Pin(frame, {0.5f, 0.5f}, kFrame, {kFrameX, kBodyY});
  panel.playerDresser = &Figure(frame);
  panel.playerShowcaseAnim = panel.playerDresser->anim;
  Ref<ItemsPanel> ref(&panel);
  auto call = [ref](std::function<void(ItemsPanel&)> f) {
    return [ref, f] {
      if (ItemsPanel* p = ref.get()) f(*p);
    };
  };
  shopkit::Button(frame, "PreviousButton", "\u25C0", Style::Round, {0, 0.5f}, {64, 64}, {14, -20},
                  call([](ItemsPanel& p) { p.ChangeItem(-1); }));
  shopkit::Button(frame, "NextButton", "\u25B6", Style::Round, {1, 0.5f}, {64, 64}, {-14, -20},
                  call([](ItemsPanel& p) { p.ChangeItem(1); }));
  panel.itemPositionText = &TextAt(frame, "Position", "", 22, colors::kMuted, {0.5f, 0}, {200, 36}, {0, 14});
  // Four tier buttons across the frame's top.
  constexpr Vec2 kTier{84, 56};
  for (int b = 0; b < 4; ++b) {
    const float x = (static_cast<float>(b) - 1.5f) * (kTier.x + 8);
    ui::Button& button = shopkit::Button(frame, "TierButton" + std::to_string(b), "", Style::Secondary, {0.5f, 1},
                                         kTier, {x, -14}, call([b](ItemsPanel& p) { p.ChangeTier(b); }), kKeySprite);
    auto& tier = button.gameObject().AddComponent<TierButton>();
    tier.image = button.gameObject().GetComponent<ui::Image>();
    tier.text = &TextAt(button.gameObject(), "Number", "T" + std::to_string(b + 1), 26, colors::kPaper, {0.5f, 0.5f},
                        kTier, {0, 3})
                     .gameObject();
    GameObject& lock = Node(button.gameObject(), "Lock");
    Pin(lock, {0.5f, 0.5f}, {30, 36}, {0, 3});
    Picture(lock, engine::Color::white(), "Graphics/Menu/Lock");
    tier.lockObj = &lock;
    panel.tierButtons.emplace_back(&tier);
  }
  return frame;
}

// The tabs down the left edge, built by the panel from the template.
void BuildCategoryTabs(GameObject& root, ItemsPanel& panel) {
  GameObject& tabs = Node(root, "Categories");
  Pin(tabs, {0, 1}, {kTab.x, 6 * (kTab.y + kTabGap)}, {kMargin, kTop});
  panel.categoryParent = &tabs;
  panel.categoryButtonTemplate = [](GameObject& parent, int i) -> CategoryButton& { return Tab(parent, i); };
}

GameObject& BuildSignInIndicator(GameObject& root) {
  GameObject& indicator = Panel(root, "SignInIndicator", {0.5f, 0}, {560, 70}, {0, 40}, kBannerSprite);
  ui::Label& text = TextAt(indicator, "Text", "", 24, colors::kPaper, {0.5f, 0.5f}, {520, 60});
  indicator.AddComponent<SocialLoadingText>().text = &text;
  indicator.AddComponent<LoadingObject>();
  indicator.SetActive(false);
  return indicator;
}

}  // namespace

void SceneBuilders::Items() {
  SharedServices::Add();
  MenuBackdrop::Build();
  GameObject& root = CanvasRoot("Items", 0);
  auto& panel = root.AddComponent<ItemsPanel>();
  Ref<ItemsPanel> ref(&panel);
  shopkit::Header(root, T("items"), [ref] {
    if (ItemsPanel* p = ref.get()) p->Back();
  });
  BuildCategoryTabs(root, panel);
  GameObject& frame = BuildShowcase(root, panel);
  GameObject& card = Panel(root, "ItemCard", {0.5f, 0.5f}, kCard, {kCardX, kBodyY}, kPanelSprite);
  itemsscene::BuildCard(card, panel);
  panel.loadingObject = &BuildSignInIndicator(root);
  itemsscene::BuildPopups(root, panel, frame);
  BuildConnectionNotice(root);
  ShellScene::AddSettings(root);
  BuildAchievementNotice(NoticePlace::BelowMenuBar);
}
