/*
 * Drives the duel popup by watching MatchmakingManager's shared fields. Open sets
 * shouldBeSearching and runs the sign-in, whose callback starts the search and shows the popup.
 * Update then polls currentStatus and failure once a frame to refresh the text or close. Closing
 * the popup just lowers shouldBeSearching.
 */
#include "game/modes/MultiplayerInfoPopup.h"

#include "game/ads/UsageEvents.h"
#include "game/core/ToolManager.h"
#include "game/core/Translator.h"
#include "game/modes/MatchmakingManager.h"
#include "game/online/SignInSequence.h"
#include "game/ui/ConnectionNotice.h"
#include "platform/engine/Time.h"

using MM = MatchmakingManager;

void MultiplayerInfoPopup::Open() {
  UsageEvents::Record(UsageEvents::kDuelButtonClicked);
  MM* manager = MM::instance.get();
  if (!manager) return;
  if (manager->shouldBeSearching && manager->currentStatus != MM::status::Idle) {
    PopUp::Open();  // a search is under way already: show it, do not start another
    return;
  }
  // Raised before the sign-in so that a cancel during it counts: the callback below finds the flag
  // lowered and neither searches nor opens the popup.
  manager->shouldBeSearching = true;
  manager->failure.clear();
  failureUntil_ = -1;
  engine::Ref<MultiplayerInfoPopup> self(this);
  SignInSequence::Duel(
      loadingObject,
      [self] {
        MM* m = MM::instance.get();
        MultiplayerInfoPopup* popup = self.get();
        if (!m || !popup || !m->shouldBeSearching) return;
        m->SearchForGames();
        popup->PopUp::Open();
      },
      [self] {
        if (self) self->Open();
      });
}

void MultiplayerInfoPopup::StopSearching() {
  if (MM* m = MM::instance.get()) m->shouldBeSearching = false;
}

void MultiplayerInfoPopup::Close() {
  StopSearching();
  failureUntil_ = -1;
  PopUp::Close();
}

void MultiplayerInfoPopup::Disconnect() {
  if (MM* m = MM::instance.get()) m->Disconnect();
}

void MultiplayerInfoPopup::OnDisable() {
  if (isOpen) StopSearching();
}

void MultiplayerInfoPopup::OnDestroy() {
  if (isOpen) StopSearching();
}

void MultiplayerInfoPopup::OnApplicationPause(bool) {
  if (isOpen) Close();
}

void MultiplayerInfoPopup::Update() {
  PopUp::Update();
  const MM* m = MM::instance.get();
  if (!m || !isOpen) return;
  const float now = engine::Time::unscaledTime();
  // While a failure is on show, the early return keeps the progress text from overwriting it. A
  // value of -1 means none; a failure shown at 10 s sets 12 s.
  if (failureUntil_ >= 0) {
    if (now >= failureUntil_) Close();
    return;
  }
  if (m->currentStatus == MM::status::Idle && !m->failure.empty()) {
    // Copied before the manager's field is cleared, so one failure is reported once and the text
    // is still at hand below.
    const std::string failure = m->failure;
    MM::instance->failure.clear();
    engine::Ref<MultiplayerInfoPopup> self(this);
    if (ConnectionNotice::Tell(failure, [self] {
          if (self) self->Open();
        })) {
      Close();
      return;
    }
    // No notice on this screen: the reason stays readable here for a moment.
    if (ui::Label* text = infoText.get()) text->SetText(Translator::TranslateText(failure));
    failureUntil_ = now + kFailureSeconds;
    return;
  }
  const char* key = m->currentStatus == MM::status::SearchingGame ? "lookingForOpponent" : "connecting";
  if (ui::Label* text = infoText.get()) text->SetText(Translator::TranslateText(key) + ToolManager::GetLoadingDots());
  // Idle with no failure is a plain end, such as our own "bye", so the popup closes without giving
  // a reason.
  if (m->currentStatus == MM::status::Idle) Close();
}
