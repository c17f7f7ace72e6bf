/*
 * Lets code anywhere report a failed step through a static reference to the screen's notice; Tell
 * stores the step and Retry runs it.
 */
#include "game/ui/ConnectionNotice.h"

#include "game/core/Translator.h"
#include "platform/engine/Log.h"

void ConnectionNotice::Awake() {
  PopUp::Awake();
  instance = this;
}

void ConnectionNotice::OnDestroy() {
  // Another notice may have registered itself since; only this one's own entry is cleared.
  if (instance.get() == this) instance = nullptr;
}

bool ConnectionNotice::Tell(const std::string& key, std::function<void()> retry) {
  ConnectionNotice* notice = instance.get();
  if (!notice) {
    engine::Debug::LogWarning("no connection notice on this screen to say: " + Translator::TranslateText(key));
    return false;
  }
  notice->retry_ = std::move(retry);
  if (ui::Label* text = notice->message.get()) text->SetText(Translator::TranslateText(key));
  notice->Open();
  return true;
}

void ConnectionNotice::Retry() {
  // Closing comes before the step, so a failure reported at once can open the notice again.
  Close();
  // Taken first: the step may fail again at once and store a fresh one.
  std::function<void()> retry = std::move(retry_);
  retry_ = nullptr;
  if (retry) retry();
}
