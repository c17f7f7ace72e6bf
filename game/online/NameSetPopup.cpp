/*
 * The typed name goes from the label through StoreName, which trims it and writes it to the game
 * state, the protected preferences and the sign-in service before any request goes out. Storing
 * also ends the default-name state, because HasDefaultName looks at whether the saved key exists
 * and not at the name itself. Close stores and then goes on to the duel, while Back skips both.
 */
#include "game/online/NameSetPopup.h"

#include "game/core/Translator.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/signin/SignInService.h"

bool NameSetPopup::HasDefaultName() { return !prefs::ProtectedPrefs::HasKey(savekeys::kName); }

namespace {

// Cuts spaces at both ends and keeps those inside: "  Ann Lee " gives "Ann Lee". A text of nothing
// but spaces gives an empty string, which StoreName replaces.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void NameSetPopup::StoreName(const std::string& typedName) {
  const std::string typed = Trimmed(typedName);
  const std::string name = typed.empty() ? Translator::TranslateText("namelessWarrior") : typed;
  SetupManager::playerName = name;
  prefs::ProtectedPrefs::SetString(savekeys::kName, name);
  signin::SignInService::SetLocalName(name);
  if (!signin::SignInService::IsSignedIn() || !SetupManager::socialId) return;
  signin::SignInService::Rename(name);
  if (HttpManager* http = HttpManager::instance.get()) http->Authenticate();
}

void NameSetPopup::Open() {
  PopUp::Open();
  if (ui::TextField* entry = field.get()) {
    // The callback holds a Ref, so a submit after the popup is gone does nothing, and the isOpen
    // test ignores one that comes while it is closed.
    engine::Ref<NameSetPopup> self(this);
    entry->onSubmit = [self] {  // Return on the keyboard takes the name as OK does
      if (self && self->isOpen) self->Close();
    };
    entry->SetText(HasDefaultName() ? std::string() : SetupManager::playerName);
    entry->Focus();
  }
}

void NameSetPopup::Close() {
  if (ui::TextField* entry = field.get()) entry->Blur();
  StoreName(nameText ? nameText->text() : std::string());
  PopUp::Close();
  if (PopUp* duel = duelPopup.get()) duel->Open();
  else if (onDuel) onDuel();
}

void NameSetPopup::Back() {
  if (ui::TextField* entry = field.get()) entry->Blur();
  PopUp::Close();
}
