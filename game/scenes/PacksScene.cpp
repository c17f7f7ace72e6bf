// The packs screen: a card per pack (its picture, name, how many are held, open and buy), the
// slots that reveal what an opening gave, and the stones held of every kind along the bottom.
#include "game/core/Translator.h"
#include "game/data/SetupManager.h"
#include "game/scenes/AchievementNoticeTemplate.h"
#include "game/scenes/MenuBackdrop.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SharedServices.h"
#include "game/scenes/ShellScene.h"
#include "game/scenes/ShopKit.h"
#include "game/ui/CenteredRow.h"
#include "game/ui/PacksPanel.h"
#include "platform/audio/AudioSource.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using namespace menu;
using Align = ui::Label::HorizontalAlign;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr int kPacks = 4;
// kItemSlot is the index of the last slot, so the count is one more.
constexpr int kSlots = PacksPanel::kItemSlot + 1;
constexpr Vec2 kPackCard{280, 312};
constexpr float kPackGap = 18;
constexpr Vec2 kSlot{92, 112};
constexpr Vec2 kStock{100, 56};

// Turns a call on the panel into a click handler. The handler holds a Ref instead of a plain
// pointer and looks the panel up at each press, so a press that finds the panel gone does nothing.
std::function<void()> Call(PacksPanel& panel, std::function<void(PacksPanel&)> f) {
  Ref<PacksPanel> ref(&panel);
  return [ref, f] {
    if (PacksPanel* p = ref.get()) f(*p);
  };
}

// Builds card `i` and hands its button component and buy button to the panel. The index also picks
// the picture and the name's translation key: card 2 uses "Graphics/Packs/Pack2" and "pack2Name".
void BuildPackCard(GameObject& root, PacksPanel& panel, int i) {
  // The cards stand 280 + 18 = 298 units apart, and 1.5 is the middle of the indices 0 to 3, so x
  // runs from -447 to 447. A change of kPacks must change the 1.5 too, or the row leaves the
  // centre.
  const float x = (static_cast<float>(i) - 1.5f) * (kPackCard.x + kPackGap);
  GameObject& card = Panel(root, "Pack" + std::to_string(i), kCentre, kPackCard, {x, 100}, kPanelSprite);
  auto& button = card.AddComponent<PackButton>();
  GameObject& picture = Node(card, "Picture");
  Pin(picture, {0.5f, 1}, {140, 118}, {0, -14});
  Picture(picture, engine::Color::white(), "Graphics/Packs/Pack" + std::to_string(i)).preserveAspect = true;
  TextAt(card, "Name", T(("pack" + std::to_string(i) + "Name").c_str()), 24, colors::kPaper, {0.5f, 1}, {260, 34},
         {0, -136});
  GameObject& held = Panel(card, "Held", {1, 1}, {70, 40}, {-14, -14}, kButtonSprite, colors::kSash);
  TextAt(held, "Times", "\u00D7", 20, colors::kPaper, {0, 0.5f}, {20, 36}, {8, 2});
  button.amountText = &TextAt(held, "Amount", "0", 22, colors::kPaper, {1, 0.5f}, {44, 36}, {-8, 2}, Align::Right);
  Ref<PackButton> ref(&button);
  shopkit::Button(card, "OpenButton", T("openPack"), Style::Primary, {0.5f, 0}, {240, 62}, {0, 84}, [ref] {
    if (PackButton* b = ref.get()) b->OnOpen();
  });
  if (i == PacksPanel::kUnbuyablePack) {
    TextAt(card, "Note", T("pack3Description"), 17, colors::kMuted, {0.5f, 0}, {250, 64}, {0, 14});
  }
  // The caption stays empty because the symbol and the price are labels of their own, so the price
  // can change without touching the symbol.
  ui::Button& buy = shopkit::Button(card, "BuyButton", "", Style::Secondary, {0.5f, 0}, {240, 60}, {0, 18}, [ref] {
    if (PackButton* b = ref.get()) b->OnBuy();
  });
  TextAt(buy.gameObject(), "Symbol", "\u25C6", 24, colors::kJade, {0, 0.5f}, {40, 50}, {46, 3});
  button.priceText = &TextAt(buy.gameObject(), "Price", "", 26, colors::kPaper, {0, 0.5f}, {120, 50}, {90, 3}, Align::Left);
  // Each call adds one entry to both lists, the unbuyable pack included, so index i means pack i
  // only while the cards are built in ascending order.
  panel.packButtons.emplace_back(&button);
  panel.buyButtons.emplace_back(&buy.gameObject());
}

// Makes one reveal slot, switched off. The button starts with an empty handler because the
// PackItemObject sits on the button's own object and can only be added once that exists; the real
// listener follows when the slot is complete.
PackItemObject& Slot(GameObject& row, int k) {
  ui::Button& button = shopkit::Button(row, "Slot" + std::to_string(k), "", Style::Secondary, kCentre, kSlot, {},
                                       [] {}, kTileSprite);
  GameObject& o = button.gameObject();
  auto& slot = o.AddComponent<PackItemObject>();
  GameObject& image = Node(o, "Image");
  Pin(image, {0.5f, 1}, {66, 66}, {0, -10});
  slot.image = &Picture(image, engine::Color::white());
  slot.image->preserveAspect = true;
  slot.amount = &TextAt(o, "Amount", "", 22, colors::kPaper, {0.5f, 0}, {88, 30}, {0, 10});
  Ref<PackItemObject> ref(&slot);
  button.AddListener([ref] {
    if (PackItemObject* s = ref.get()) s->OnClick();
  });
  o.SetActive(false);
  return slot;
}

// The reveal slots in a row that stays centred on those shown: 0 the jades, k + 1 stone kind k,
// the last the dropped item (a skin, cape or pose icon).
void BuildReveal(GameObject& root, PacksPanel& panel) {
  GameObject& area = Node(root, "Reveal");
  Pin(area, kCentre, {1232, 150}, {0, -146});
  // The group sits on the area, above both the title and the slots, so it acts on them together.
  panel.packItemsCanvas = &area.AddComponent<ui::CanvasGroup>();
  panel.revealTitle = &TextAt(area, "Title", T("youGot"), 24, colors::kInk, {0.5f, 1}, {400, 30}, {0, 10});
  GameObject& row = Node(area, "Slots");
  Fill(row);
  // With a gap of 8, twelve slots take 12 × 92 + 11 × 8 = 1192 of the area's 1232 units; a
  // thirteenth would not fit.
  row.AddComponent<CenteredRow>().gap = 8;
  // The slots must be added in index order, since the lines below reach the jades and the item
  // slot by their position in packItems.
  for (int k = 0; k < kSlots; ++k) panel.packItems.emplace_back(&Slot(row, k));
  panel.packItems[0]->image->sprite = "Graphics/Rewards/Jades";
  PackItemObject& item = *panel.packItems[PacksPanel::kItemSlot];
  item.isItem = true;
  // The item slot shows one of the icons below in place of its ordinary picture. They share the
  // picture's place and size, so two switched on at once would cover each other.
  item.image->gameObject().SetActive(false);
  // The order here fixes the indices in itemIcons: 0 skins, 1 capes, 2 victory poses. The file
  // name is the word plus "S", as in "skinsS".
  for (const char* icon : {"skins", "capes", "victoryPoses"}) {
    GameObject& o = Node(item.gameObject(), std::string("Icon") + icon);
    Pin(o, {0.5f, 1}, {66, 66}, {0, -10});
    Picture(o, engine::Color::white(), std::string("Graphics/Menu/InventoryCategories/") + icon + "S").preserveAspect = true;
    o.SetActive(false);
    item.itemIcons.emplace_back(&o);
  }
  item.amount->SetText(T("owned"));
}

// The stones held, along the bottom of the screen.
void BuildStock(GameObject& root, PacksPanel& panel) {
  GameObject& bar = Panel(root, "Stock", {0.5f, 0}, {1232, 96}, {0, 16}, kBannerSprite, colors::kPlate);
  TextAt(bar, "Title", T("yourStones"), 20, colors::kMuted, {0, 0.5f}, {150, 80}, {20, 0}, Align::Left);
  GameObject& row = Node(bar, "Stones");
  auto& rect = Fill(row);
  // Starts the row at 14% of the bar, about 172 of 1232 units, which leaves room for the title's
  // 20 + 150. Ten stones then need 10 × 100 + 9 × 4 = 1036 of the roughly 1059 units left.
  rect.anchorMin = {0.14f, 0};
  row.AddComponent<CenteredRow>().gap = 4;
  // One entry per kind in the game data, so entry k matches packItems[k] there. Without game data
  // the bar stays empty.
  const int kinds = SetupManager::data ? static_cast<int>(SetupManager::data->packItems.size()) : 0;
  for (int k = 0; k < kinds; ++k) {
    ui::Button& button = shopkit::Button(row, "Stone" + std::to_string(k), "", Style::Secondary, kCentre, kStock, {},
                                         [] {}, kKeySprite);
    GameObject& o = button.gameObject();
    auto& entry = o.AddComponent<PackItemObject>();
      GameObject& image = Node(o, "Image");
    Pin(image, {0, 0.5f}, {44, 44}, {8, 3});
    entry.image = &Picture(image, engine::Color::white());
    entry.image->preserveAspect = true;
    entry.amount = &TextAt(o, "Amount", "0", 22, colors::kPaper, {1, 0.5f}, {46, 40}, {-8, 3}, Align::Right);
    Ref<PackItemObject> ref(&entry);
    button.AddListener([ref] {
      if (PackItemObject* s = ref.get()) s->OnClick();
    });
    panel.smallPackItems.emplace_back(&entry);
  }
}

void BuildBuyPopup(GameObject& root, PacksPanel& panel) {
  auto [popup, b] = shopkit::PopupBoard<PopUp>(root, "BuyPackPopup", {600, 440});
  popup->description = &TextAt(b.board, "Description", "", 22, colors::kPaper, kCentre, {520, 150}, {0, 40});
  panel.buyReasonText = &TextAt(b.board, "Reason", "", 22, colors::kAccent, kCentre, {500, 34}, {0, -58});
  // Hidden until there is a reason to show; the confirm button below works through the panel's
  // PackBought.
  panel.buyReasonText->gameObject().SetActive(false);
  shopkit::Button(b.board, "ConfirmButton", T("buyPack"), Style::Primary, kCentre, {300, 84}, {0, -130},
                  Call(panel, [](PacksPanel& p) { p.PackBought(); }));
  panel.buyPackPopup = popup;
}

// One popup serves all the slots, so it is returned for the caller to hand out instead of being
// stored in the panel.
PopUp& BuildItemPopup(GameObject& root) {
  auto [popup, b] = shopkit::PopupBoard<PopUp>(root, "ItemPopup", {560, 380});
  popup->description = &TextAt(b.board, "Description", "", 24, colors::kPaper, kCentre, {480, 200}, {0, -20});
  return *popup;
}

}  // namespace

// The services come first: the captions need the loaded translations and the stock needs the game
// data. The panel is added before the cards, slots and popups because their builders fill its
// fields.
void SceneBuilders::Packs() {
  SharedServices::Add();
  MenuBackdrop::Build();
  GameObject& root = CanvasRoot("Packs", 0);
  auto& panel = root.AddComponent<PacksPanel>();
  shopkit::Header(root, T("packs"), Call(panel, [](PacksPanel& p) { p.BackButtonPressed(); }));
  for (int i = 0; i < kPacks; ++i) BuildPackCard(root, panel, i);
  BuildReveal(root, panel);
  BuildStock(root, panel);
  shopkit::Button(root, "ShopButton", T("shop"), Style::Secondary, {1, 1}, {140, 56}, {-24 - 60 - 16 - 432, -26},
                  Call(panel, [](PacksPanel& p) { p.ShopClicked(); }), kKeySprite, 22);
  BuildBuyPopup(root, panel);
  // Built after the slots, so that it draws over them.
  PopUp& itemPopup = BuildItemPopup(root);
  // The slots exist before their popup does, so they get it here. A slot kept in neither list
  // would be left without one.
  for (auto* list : {&panel.packItems, &panel.smallPackItems}) {
    for (auto& slot : *list) {
      if (slot) slot->itemPopup = &itemPopup;
    }
  }
  auto& source = root.AddComponent<audio::AudioSource>();
  panel.audioSource = &source;
  panel.packOpenedClip = audio::AudioClip::Load("Audio/starting");
  // A source of their own, so the slots' sounds do not cut the opening's.
  auto& slotSource = root.AddComponent<audio::AudioSource>();
  panel.slotAudioSource = &slotSource;
  panel.slotRevealClip = audio::AudioClip::Load("Audio/scroll");
  // The last child added to the root here, so the settings popup draws over the cards and both
  // other popups.
  ShellScene::AddSettings(root);
  BuildAchievementNotice(NoticePlace::BelowMenuBar);
}
