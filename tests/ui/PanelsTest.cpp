// Popups fade in real time and guard input; panels play their named animations.
#include "../engine/EngineFixture.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/PopUp.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace {

class PanelsTest : public EngineTest {
 protected:
  // Builds a closed popup, transparent and inactive, with a button below it that counts its
  // clicks. It also fills group and button, so a test has to call it before touching either.
  PopUp& MakePopup() {
    auto& object = engine::GameObject::Create("Popup");
    group = &object.AddComponent<ui::CanvasGroup>();
    group->SetAlpha(0);
    PopUp& popup = object.AddComponent<PopUp>();
    button = &engine::GameObject::Create("Ok", &object.transform()).AddComponent<ui::Button>();
    button->AddListener([this] { ++clicks; });
    object.SetActive(false);
    return popup;
  }
  ui::CanvasGroup* group = nullptr;
  ui::Button* button = nullptr;
  int clicks = 0;
};

// The value runs straight from one key to the other. The track keeps the raw target pointer, so
// the target must outlive any playing of the clip.
ui::AnimationClip Clip(const std::string& name, float length, float* target, float from, float to) {
  return ui::AnimationClip{name, length, {ui::AnimationTrack{{{0, from}, {length, to}}, [target](float v) { *target = v; }}}};
}

}  // namespace

TEST_F(PanelsTest, PopupFadesInWhilePausedIn025SecondsOfRealTime) {
  PopUp& popup = MakePopup();
  engine::Time::SetTimeScale(0);
  popup.Open();
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_TRUE(group->blocksRaycasts());
  // 7 * 0.03 = 0.21 s falls short of the 0.25 s fade; two more frames make 0.27 s.
  Frames(7, 0.03f);
  EXPECT_LT(group->alpha(), 1.0f);
  Frames(2, 0.03f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(PanelsTest, ClosingKeepsInputBlockedUntilTheFadeOutEnds) {
  PopUp& popup = MakePopup();
  popup.Open();
  Frames(20);
  EXPECT_TRUE(button->Click());
  popup.Close();
  EXPECT_FALSE(popup.isOpen);
  // A default frame is 1/60 s, so 5 frames are about 0.08 s into the fade, and the 15 after them
  // bring it to 0.33 s, past its end.
  Frames(5);
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_TRUE(group->blocksRaycasts());
  Frames(15);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(group->interactable());
  EXPECT_EQ(clicks, 1);
}

TEST_F(PanelsTest, OpenDuringFadeOutReversesFromTheCurrentAlpha) {
  PopUp& popup = MakePopup();
  popup.Open();
  Frames(20);
  popup.CloseWithoutSound();
  Frames(6);  // 0.1 s: alpha 0.6
  const float mid = group->alpha();
  popup.Open();
  Frames(1);
  // One frame adds about 0.067, so alpha should be near 0.67; a fade restarted from 0 or jumped to
  // 1 would fail one of these two checks.
  EXPECT_GT(group->alpha(), mid);
  EXPECT_LT(group->alpha(), 1.0f);
}

TEST_F(PanelsTest, OpenAndCloseLoadTheirClipsWithoutPlayingThem) {
  PopUp& popup = MakePopup();
  auto& source = popup.gameObject().AddComponent<audio::AudioSource>();
  popup.openClip = audio::AudioClip::Silent("open", 1);
  popup.closeClip = audio::AudioClip::Silent("close", 1);
  popup.audioSource = &source;
  popup.Open();
  EXPECT_EQ(source.clip(), popup.openClip);
  EXPECT_FALSE(source.isPlaying());
  popup.Close();
  EXPECT_EQ(source.clip(), popup.closeClip);
  // Opening again puts openClip back, so the check after CloseWithoutSound can tell that closing
  // this way leaves the source's clip alone.
  popup.Open();
  popup.CloseWithoutSound();
  EXPECT_EQ(source.clip(), popup.openClip);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(PanelsTest, ButtonsInANonInteractableGroupCannotBePressed) {
  MakePopup();
  group->gameObject().SetActive(true);
  group->SetInteractable(false);
  EXPECT_FALSE(button->Click());
  group->SetInteractable(true);
  EXPECT_TRUE(button->Click());
}

TEST_F(PanelsTest, AnimatorPlaysNamedClipsInItsTime) {
  auto& object = engine::GameObject::Create("Panel");
  auto& animator = object.AddComponent<ui::Animator>();
  // Outside the clip's 0 to 1 range, so reading 0 right after Play shows that the first key is
  // applied at once, before a frame passes.
  float scale = -1;
  animator.AddClip(Clip("Open", 0.5f, &scale, 0, 1));
  EXPECT_FALSE(animator.Play("Missing"));
  EXPECT_TRUE(engine::Debug::Contains("has no state Missing"));
  EXPECT_TRUE(animator.Play("Open"));
  EXPECT_FLOAT_EQ(scale, 0);
  Frames(15);  // 0.25 s
  EXPECT_NEAR(scale, 0.5f, 1e-4);
  EXPECT_TRUE(animator.IsPlaying());
  engine::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(scale, 0.5f, 1e-4);  // game time stands still
  animator.updateMode = ui::Animator::UpdateMode::UnscaledTime;
  // The clip stood at 0.25 s; 16 frames add 0.267 s and overshoot its 0.5 s, so the value must
  // stop at the last key.
  Frames(16);
  EXPECT_FLOAT_EQ(scale, 1);
  EXPECT_TRUE(animator.IsDone());
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 1);
}

TEST_F(PanelsTest, MenuPanelOpensAfterItsDelayEvenWhenClosedMeanwhile) {
  auto& object = engine::GameObject::Create("Menu");
  auto& animator = object.AddComponent<ui::Animator>();
  float alpha = 0;
  animator.AddClip(Clip("Open", 0.2f, &alpha, 0, 1));
  animator.AddClip(Clip("Close", 0.2f, &alpha, 1, 0));
  auto& panel = object.AddComponent<MenuPanel>();
  panel.Open();
  Frames(30);  // 0.5 s
  EXPECT_FALSE(panel.isOpen);
  EXPECT_EQ(animator.currentState(), "");
  // Close plays at once but does not cancel the pending Open, which takes effect between 0.5 s and
  // 0.7 s after its call (30, then 12 more frames).
  panel.Close();
  EXPECT_EQ(animator.currentState(), "Close");
  Frames(12);
  EXPECT_TRUE(panel.isOpen);
  EXPECT_EQ(animator.currentState(), "Open");
}
