#include "game/scenes/SettingsMenuTemplate.h"

#include "game/core/Translator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

// A bare pause popup: a title and a button that resumes. The switches come with the settings
// screen.
engine::Ref<SettingsMenu> BuildSettingsMenu(engine::GameObject& canvas) {
  engine::GameObject& root = engine::GameObject::Create("SettingsMenu", &canvas.transform());
  root.AddComponent<ui::UiRect>().Stretch();
  root.AddComponent<ui::Image>().color = {0.04f, 0.03f, 0.06f, 0.7f};
  root.AddComponent<ui::CanvasGroup>().SetAlpha(0);
  auto& menu = root.AddComponent<SettingsMenu>();
  engine::GameObject& title = engine::GameObject::Create("Title", &root.transform());
  title.AddComponent<ui::UiRect>().PinTo({0.5f, 0.5f}, {600, 80}, {0, 60});
  auto& label = title.AddComponent<ui::Label>();
  label.SetText(Translator::TranslateText("paused"));
  label.SetFontSize(56);
  engine::GameObject& resume = engine::GameObject::Create("ResumeButton", &root.transform());
  resume.AddComponent<ui::UiRect>().PinTo({0.5f, 0.5f}, {320, 80}, {0, -60});
  resume.AddComponent<ui::Image>().color = {0.86f, 0.55f, 0.25f, 1};
  engine::GameObject& text = engine::GameObject::Create("Label", &resume.transform());
  auto& resumeLabel = text.AddComponent<ui::Label>();
  resumeLabel.SetText(Translator::TranslateText("resume"));
  resumeLabel.SetFontSize(36);
  engine::Ref<SettingsMenu> ref(&menu);
  resume.AddComponent<ui::Button>().AddListener([ref] {
    if (ref) ref->Close();
  });
  SettingsMenu::current = ref;
  return ref;
}
